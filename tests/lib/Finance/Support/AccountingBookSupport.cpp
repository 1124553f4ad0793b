// The accounting tests' document fixture, built into this program too: the sync operation's tests
// work on the same documents as the sync adaptor's.
#include "lib/Accounting/Core/Model/BookTestSupport.cpp"

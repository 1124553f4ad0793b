#pragma once
// A responder that prints: the window's print command asks the nearest one from the focus up.
// The print information is the printer (a real printer or a PDF file) the operation prints onto.
class ORVMLayoutPrintOperation;
class QPrinter;
namespace orv {
class Error;
}

class ORVPrintingResponder {
public:
    virtual ~ORVPrintingResponder() = default;
    // A new operation (the caller owns it), or none.
    virtual ORVMLayoutPrintOperation* printOperationWithSettings(QPrinter* printInfo, orv::Error* error) = 0;
};

// The translation unit that compiles a kind of precompiled header (cmake/TalloraPch.cmake).

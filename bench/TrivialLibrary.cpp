// The baseline of a plug-in's load: a library that holds one function and nothing to
// initialise.
extern "C" int Q27TrivialFunction() { return 1; }

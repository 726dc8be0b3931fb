// A tiny library that the loader tests load at run time: one export to find
// and call.
extern "C" __attribute__((visibility("default"))) int ZavTestAnswer() { return 42; }

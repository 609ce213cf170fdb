// A function library for the installation test: the server can only call
// it when the wizard put it where the server loads external functions from.
extern "C" int vorl_test_twice(const int* value) { return *value * 2; }

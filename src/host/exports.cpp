// The library's entry points, exported under the names the host calls.
#define ZORLA_EXPORT extern "C" __attribute__((visibility("default")))

// A shared library with an entry point of its own and no plugin metadata,
// like a helper library a vendor ships beside its driver.
extern "C" __attribute__((visibility("default"))) int k5206_helper_version()
{
    return 3;
}

// Loads a plug-in as an editor does, by path and at run time, and runs its one entry point. It
// links nothing of RU380Labels itself.
#include <dlfcn.h>

#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: plugin_loader PLUGIN\n";
        return 2;
    }
    void* plugin = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!plugin) {
        std::cerr << "plugin_loader: " << dlerror() << "\n";
        return 2;
    }
    using Entry = int (*)();
    auto run = reinterpret_cast<Entry>(dlsym(plugin, "ru380_plugin_run_markup"));
    if (!run) {
        std::cerr << "plugin_loader: " << dlerror() << "\n";
        return 2;
    }
    const int result = run();
    dlclose(plugin);
    return result;
}

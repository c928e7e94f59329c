// Runs first in the program's script: the page began compiling the module
// (Module.compiled, index.html), and the program starts from that module.
// A page that compiled nothing leaves the module to the script's own loading.
if (Module['compiled']) {
  Module['instantiateWasm'] = function(imports, received) {
    Module['compiled']
      .then(function(module) {
        return WebAssembly.instantiate(module, imports).then(function(instance) {
          return {instance: instance, module: module};
        });
      })
      .then(function(loaded) {
        received(loaded.instance, loaded.module);
      }, function(reason) {
        err('cialo: the program could not be loaded: ' + reason);
        abort(reason);
      });
    return {};
  };
}

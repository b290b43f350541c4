// Node's fetch takes no file paths: without one the loader reads the .wasm from disk.
var fetch;

// The page has no files: the one the program opens there is its debug log,
// named /dev/stdout or /dev/stderr, which are the browser's console (what the
// program writes to them goes to console.log and console.warn). Any other
// name is no file. This takes the place of a whole file system in memory,
// which would be half of the page's script.
mergeInto(LibraryManager.library, {
  __syscall_open: function(path, flags, varargs) {
    var name = UTF8ToString(path);
    if (name === '/dev/stdout') return 1;
    if (name === '/dev/stderr') return 2;
    return -{{{ cDefine('ENOENT') }}};
  },
});

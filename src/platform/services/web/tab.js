// The browser's new tab, the one program a page can start (BrowserTab.cpp).
mergeInto(LibraryManager.library, {
  // A new tab that cannot reach back to this page; 0 when the browser opened
  // none. A browser opens tabs only in the moments after the user's press, key
  // or lifted finger: once a press held longer than that is let go, no tab may
  // open, but the page itself may follow the address, as for a link.
  web_open_tab: function(address) {
    var url = UTF8ToString(address);
    var activation = navigator.userActivation;
    if (activation && !activation.isActive && activation.hasBeenActive) {
      location.assign(url);
      return 1;
    }
    var tab = window.open(url, '_blank');
    if (!tab) return 0;
    tab.opener = null;
    return 1;
  },
});

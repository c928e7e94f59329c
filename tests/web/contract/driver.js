// The page's side of the contract's driver: what the page shows, read from the
// DOM as rendered, and the requests for real input, which the runner outside
// the page answers (window.cialoDriver, see run.mjs). Controls are known by
// their elements' numbers, as page.js gives them.
mergeInto(LibraryManager.library, {
  $ContractPage__deps: ['$WebPage'],
  $ContractPage__postset: 'ContractPage.listen();',
  $ContractPage: {
    // The last answer, until the program takes it.
    answer: '',
    pixels: null,
    // Every pointer that has been down on the page, to ask about their capture.
    pointers: null,
    // The page's dialogs shown so far.
    dialogs: 0,
    listen: function() {
      new MutationObserver(function(changes) {
        changes.forEach(function(change) {
          change.addedNodes.forEach(function(node) {
            if (node.tagName === 'DIALOG') ContractPage.dialogs++;
          });
        });
      }).observe(document, {childList: true, subtree: true});
      ContractPage.pointers = new Set();
      window.addEventListener('pointerdown', function(event) {
        ContractPage.pointers.add(event.pointerId);
      }, true);
    },
    element: function(id) {
      return document.querySelector('[data-control="' + id + '"]');
    },
    root: function() {
      return WebPage.form();
    },
    controlOf: function(node) {
      var element = node && node.closest ? node.closest('[data-control]') : null;
      return element ? Number(element.dataset.control) : 0;
    },
    // The scale the window is shown at, as rendered: its width on the screen
    // over its own.
    scale: function() {
      var root = ContractPage.root();
      return root.getBoundingClientRect().width / root.offsetWidth;
    },
    // The middle of a pixel of a control, in the page's CSS pixels.
    point: function(id, x, y) {
      var box = ContractPage.element(id).getBoundingClientRect();
      var scale = ContractPage.scale();
      return {x: box.left + (x + 0.5) * scale, y: box.top + (y + 0.5) * scale};
    },
    // The next frame, by when the browser has dispatched the input before it.
    frame: function() {
      return new Promise(function(resolve) { requestAnimationFrame(function() { resolve(); }); });
    },
    rgb: function(css) {
      var parts = css.match(/\d+/g).map(Number);
      return parts[0] + ' ' + parts[1] + ' ' + parts[2];
    },
    // A PNG of the window decoded to RGBA as the page draws it, one pixel for
    // each of the window's own: the screen's pixel under each one's middle.
    decode: async function(base64, width, height) {
      var image = new Image();
      image.src = 'data:image/png;base64,' + base64;
      await image.decode();
      var canvas = document.createElement('canvas');
      canvas.width = width;
      canvas.height = height;
      var context = canvas.getContext('2d', {willReadFrequently: true});
      context.imageSmoothingEnabled = false;
      context.drawImage(image, 0, 0, width, height);
      return context.getImageData(0, 0, canvas.width, canvas.height);
    },
    // A request to the runner; a point of a control goes as a point of the page.
    ask: async function(text) {
      var request = JSON.parse(text);
      [request].concat(request.points || []).forEach(function(p) {
        if (!('element' in p && 'x' in p)) return;
        var at = ContractPage.point(p.element, p.x, p.y);
        p.x = at.x;
        p.y = at.y;
      });
      // A drawn text rendered afresh: a twin of its element, black on white
      // above everything else in its place, in the screenshot in its stead.
      var twin = null;
      if (request.op === 'rendered') {
        var shown = ContractPage.element(request.element);
        // It keeps its element's number, and so its style, for the screenshot's while.
        twin = shown.cloneNode(true);
        twin.style.visibility = 'visible';
        twin.style.color = 'rgb(0, 0, 0)';
        twin.style.backgroundColor = 'rgb(255, 255, 255)';
        // White around it too, where a scaled edge pixel takes some of what is next to it.
        twin.style.boxShadow = '0 0 0 2px rgb(255, 255, 255)';
        twin.style.zIndex = '1000';
        twin.style.pointerEvents = 'none';
        twin.setAttribute('aria-hidden', 'true');
        shown.after(twin);
        await ContractPage.frame();
        request = {op: 'screenshot'};
      }
      if (request.op === 'screenshot') {
        var box = ContractPage.root().getBoundingClientRect();
        request.clip = {x: box.left, y: box.top, width: box.width, height: box.height};
      }
      if (request.op === 'focus') {
        // As the system gives the keyboard to an element, once the program
        // waits: the element's focus(), whose focus event reaches the program.
        await null;
        var target = ContractPage.element(request.element);
        (target.tagName === 'LABEL' ? target.firstChild : target).focus();
        ContractPage.answer = '';
        return 0;
      }
      var answer;
      try {
        answer = await window.cialoDriver(request);
      } finally {
        if (twin) twin.remove();
      }
      if (request.op === 'screenshot') {
        var root = ContractPage.root();
        var image = await ContractPage.decode(answer, root.offsetWidth, root.offsetHeight);
        ContractPage.pixels = image.data;
        answer = image.width + ' ' + image.height;
      } else if (request.op === 'move') {
        await ContractPage.frame();
        answer = getComputedStyle(document.elementFromPoint(request.x, request.y)).cursor;
      } else {
        await ContractPage.frame();
      }
      ContractPage.answer = String(answer === undefined || answer === null ? '' : answer);
      return lengthBytesUTF8(ContractPage.answer);
    },
    // What the page shows, by the question's name.
    read: function(what, id, x, y) {
      var element = ContractPage.element(id);
      var root = ContractPage.root();
      var origin = root.getBoundingClientRect();
      switch (what) {
        case 'shown':
          return element.checkVisibility({visibilityProperty: true, opacityProperty: true}) ? '1' : '0';
        case 'bounds': {
          var box = element.getBoundingClientRect();
          var parent = element.parentElement.closest('[data-control]').getBoundingClientRect();
          var scale = ContractPage.scale();
          return [box.left - parent.left, box.top - parent.top, box.width, box.height]
              .map(function(v) { return Math.round(v / scale); }).join(' ');
        }
        // Where an element, or the check box's box, lies on the screenshot:
        // in the window's own pixels from its top left.
        case 'box':
        case 'mark': {
          var box = (what === 'mark' ? element.firstChild : element).getBoundingClientRect();
          var scale = ContractPage.scale();
          return [box.left - origin.left, box.top - origin.top, box.width, box.height]
              .map(function(v) { return Math.round(v / scale); }).join(' ');
        }
        case 'caption':
          return element === root ? document.title : element.innerText;
        // No element keeps a pointer.
        case 'free': {
          var captured = Array.from(document.querySelectorAll('*')).some(function(e) {
            return Array.from(ContractPage.pointers).some(function(p) { return e.hasPointerCapture(p); });
          });
          return !captured ? '1' : '0';
        }
        case 'dialogs':
          return String(ContractPage.dialogs);
        case 'dialog open':
          return document.querySelector('dialog[open]') ? '1' : '0';
        case 'focused':
          return String(ContractPage.controlOf(document.activeElement));
        case 'at': {
          var scale = ContractPage.scale();
          return String(ContractPage.controlOf(document.elementFromPoint(
              origin.left + (x + 0.5) * scale, origin.top + (y + 0.5) * scale)));
        }
        case 'face': {
          var probe = document.createElement('div');
          probe.style.backgroundColor = 'ButtonFace';
          document.body.appendChild(probe);
          var face = getComputedStyle(probe).backgroundColor;
          probe.remove();
          return ContractPage.rgb(face);
        }
        // Whether the window takes the whole viewport, as a maximised one takes
        // the screen: itself, or the page around it in its colour (the body's
        // background is painted over the whole viewport).
        case 'fills': {
          var colour = getComputedStyle(root).backgroundColor;
          var around = getComputedStyle(document.body).backgroundColor === colour &&
                       getComputedStyle(document.documentElement).backgroundColor === 'rgba(0, 0, 0, 0)';
          return around || (origin.width >= innerWidth && origin.height >= innerHeight) ? '1' : '0';
        }
      }
      throw new Error('no such reading: ' + what);
    },
  },

  // A request to the runner outside the page, which the program waits for
  // while the browser goes on (Asyncify): real input reaches the page meanwhile,
  // as from a user.
  contract_ask__deps: ['$ContractPage'],
  contract_ask__sig: 'ii',
  contract_ask: function(request) {
    return Asyncify.handleAsync(function() { return ContractPage.ask(UTF8ToString(request)); });
  },

  contract_read__deps: ['$ContractPage'],
  contract_read: function(what, id, x, y) {
    ContractPage.answer = ContractPage.read(UTF8ToString(what), id, x, y);
    return lengthBytesUTF8(ContractPage.answer);
  },

  contract_answer__deps: ['$ContractPage'],
  contract_answer: function(out, size) {
    stringToUTF8(ContractPage.answer, out, size);
  },

  contract_pixels__deps: ['$ContractPage'],
  contract_pixels: function(out) {
    HEAPU8.set(ContractPage.pixels, out);
    ContractPage.pixels = null;
  },

  contract_finish: function(failed) {
    window.cialoDriver({op: 'finish', failed: failed});
  },
});

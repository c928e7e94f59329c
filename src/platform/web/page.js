// The page side of the web back end: DOM elements for the controls, and the
// raw input of the page handed to the program. Nothing here decides what a
// press or a click is: the program's pointer input does (web_* exports, as
// WebExports.h declares them). The program's numbers for kinds, roles,
// buttons, shift bits and keys are WebConstants', which the build writes from
// its enums; the numbers here are the DOM's.
mergeInto(LibraryManager.library, {
  $WebPage__deps: ['$WebConstants', 'web_audio_resume', '$callUserCallback', 'web_press', 'web_release',
                   'web_moved', 'web_hover', 'web_focused', 'web_key', 'web_accessible_action'],
  $WebPage: {
    elements: [],
    root: null,
    // The modal dialogs showing, each of which holds the form's input back.
    holds: 0,
    // Text sizes by font and text, line heights by font (web_measure).
    measured: {},
    lineHeights: {},
    ruler: null,
    // The check box's box, measured once.
    checkBox: null,
    // What takes the focus as the form shows, given while it was not shown yet.
    pendingFocus: null,
    ended: false,
    hover: 0,
    // The control a press holds (0: none), as the program told it.
    held: 0,
    // The fingers and pens on the page, by pointer.
    touches: {},
    touching: 0,
    // Whether a finger or pen is on the page now.
    touched: function() {
      return WebPage.touching > 0;
    },
    // The element of the window itself.
    form: function() {
      return WebPage.root;
    },
    // The last touch's press, for the second of a double tap: where and when.
    lastTap: null,
    // When the last finger or pen left the page.
    lastLift: undefined,
    // The form's designed size, and the one scale at which it is shown.
    designed: [0, 0],
    scale: 1,
    // The whole form at the largest scale the viewport takes, centred on the
    // window's colour around it.
    fit: function() {
      var root = WebPage.root, w = WebPage.designed[0], h = WebPage.designed[1];
      if (!root || w <= 0 || h <= 0) return;
      var width = document.documentElement.clientWidth, height = document.documentElement.clientHeight;
      var scale = Math.min(width / w, height / h);
      WebPage.scale = scale;
      root.style.transform = 'translate(' + Math.round((width - w * scale) / 2) + 'px, ' +
                             Math.round((height - h * scale) / 2) + 'px) scale(' + scale + ')';
    },
    controlOf: function(node) {
      while (node && node !== document) {
        if (node.dataset && node.dataset.control) return Number(node.dataset.control);
        node = node.parentNode;
      }
      return 0;
    },
    controlAt: function(clientX, clientY) {
      return WebPage.controlOf(document.elementFromPoint(clientX, clientY));
    },
    // A point of the page in a control's own pixels, as the form was designed.
    pointIn: function(id, clientX, clientY) {
      var element = WebPage.elements[id];
      if (!element) return [0, 0];
      var box = element.getBoundingClientRect();
      var scale = WebPage.scale;
      return [Math.floor((clientX - box.left) / scale), Math.floor((clientY - box.top) / scale)];
    },
    // Whether a touch's press is the second of a double tap: soon after the
    // last one and near it, as a double click is for the mouse.
    secondTap: function(event) {
      var last = WebPage.lastTap;
      var second = !!last && !last.second && event.timeStamp - last.time < 500 &&
                   Math.abs(event.clientX - last.x) < 24 && Math.abs(event.clientY - last.y) < 24;
      WebPage.lastTap = {time: event.timeStamp, x: event.clientX, y: event.clientY, second: second};
      return second;
    },
    // The browser's mouse events that follow a touch are no press of their
    // own. Where the browser does not say which input a mouse event came from,
    // those during a touch and just after it are taken for its.
    fromTouch: function(event) {
      if ('sourceCapabilities' in event) {
        return !!event.sourceCapabilities && event.sourceCapabilities.firesTouchEvents;
      }
      return WebPage.touching > 0 ||
             (WebPage.lastLift !== undefined && event.timeStamp - WebPage.lastLift < 1000);
    },
    shiftOf: function(event, doubleClick) {
      var S = WebConstants.Shift;
      var s = doubleClick ? S.Double : 0;
      if (event.shiftKey) s |= S.Shift;
      if (event.altKey) s |= S.Alt;
      if (event.ctrlKey) s |= S.Ctrl;
      // The DOM's bits of the buttons held: left, right, middle, back, forward.
      var b = event.buttons || 0;
      if (b & 1) s |= S.Left;
      if (b & 2) s |= S.Right;
      if (b & 4) s |= S.Middle;
      if (b & 8) s |= S.Extra1;
      if (b & 16) s |= S.Extra2;
      return s;
    },
    // The DOM's button numbers (left, middle, right, back, forward) as the program's.
    buttonOf: function(domButton) {
      var B = WebConstants.MouseButton;
      return [B.Left, B.Middle, B.Right, B.Extra1, B.Extra2][domButton];
    },
    busy: function() {
      return WebPage.holds > 0 || WebPage.ended;
    },
    // No input reaches the form until the function this returns is called.
    holdInput: function() {
      WebPage.holds++;
      var held = true;
      return function() {
        if (held) WebPage.holds--;
        held = false;
      };
    },
    // The program has ended: nothing reaches it any more.
    end: function() {
      WebPage.ended = true;
    },
    // Every call into the program from the page: once the program has ended,
    // none; where a call ends it, its run unwinds to here.
    call: function(f) {
      var result = 0;
      if (!WebPage.ended) callUserCallback(function() { result = f(); });
      return result;
    },
    press: function(id, button, shift, clientX, clientY) {
      var p = WebPage.pointIn(id, clientX, clientY);
      WebPage.call(function() { _web_press(id, button, shift, p[0], p[1]); });
    },
    release: function(button, clientX, clientY) {
      var under = clientX === null ? 0 : WebPage.controlAt(clientX, clientY);
      WebPage.call(function() { _web_release(button, under); });
    },
    moved: function(clientX, clientY) {
      var under = WebPage.controlAt(clientX, clientY);
      if (under !== WebPage.hover) {
        var left = WebPage.hover;
        WebPage.hover = under;
        WebPage.call(function() { _web_hover(left, under); });
      }
      if (WebPage.held) WebPage.call(function() { _web_moved(under); });
    },
    listen: function(root) {
      var page = WebPage;
      // The mouse: every button's press and release, each press of a double click.
      root.addEventListener('mousedown', function(event) {
        if (page.fromTouch(event)) {
          event.preventDefault();
          return;
        }
        if (page.busy()) return;
        var button = page.buttonOf(event.button);
        var id = page.controlOf(event.target);
        // The program gives the focus itself; the browser's would move it on any button.
        event.preventDefault();
        if (button === undefined || !id) return;
        page.press(id, button, page.shiftOf(event, event.detail > 0 && event.detail % 2 === 0),
                   event.clientX, event.clientY);
      });
      document.addEventListener('mouseup', function(event) {
        var button = page.buttonOf(event.button);
        // The back and forward buttons would leave the page.
        event.preventDefault();
        if (page.busy() || button === undefined || page.fromTouch(event)) return;
        var outside = event.clientX < 0 || event.clientY < 0 || event.clientX >= innerWidth ||
                      event.clientY >= innerHeight;
        page.release(button, outside ? null : event.clientX, event.clientY);
      });
      document.addEventListener('mousemove', function(event) {
        if (!page.busy()) page.moved(event.clientX, event.clientY);
      });
      document.addEventListener('mouseleave', function() {
        if (page.busy() || !page.hover) return;
        var left = page.hover;
        page.hover = 0;
        page.call(function() { _web_hover(left, page.hover); });
      });
      // Touch and pen: a contact is the left button; the browser's own mouse
      // events for it are not wanted.
      root.addEventListener('pointerdown', function(event) {
        if (event.pointerType === 'mouse') return;
        event.preventDefault();
        // A browser lets sound start at the first lift of a finger, not at
        // its touch: asked now, the sound starts at that lift before anything
        // else runs for it.
        _web_audio_resume();
        if (page.busy()) return;
        var id = page.controlOf(event.target);
        if (!page.touches[event.pointerId]) page.touching++;
        page.touches[event.pointerId] = true;
        var second = page.secondTap(event);
        var S = WebConstants.Shift;
        if (id) {
          page.press(id, WebConstants.MouseButton.Left, second ? S.Left | S.Double : S.Left,
                     event.clientX, event.clientY);
        }
      });
      var lift = function(event) {
        if (event.pointerType === 'mouse' || !page.touches[event.pointerId]) return;
        delete page.touches[event.pointerId];
        page.touching--;
        page.lastLift = event.timeStamp;
        // A finger that slid away made no tap that a next one could double.
        var tap = page.lastTap;
        if (tap && (Math.abs(event.clientX - tap.x) >= 24 || Math.abs(event.clientY - tap.y) >= 24)) {
          page.lastTap = null;
        }
        event.preventDefault();
        if (page.busy()) return;
        page.release(WebConstants.MouseButton.Left, event.type === 'pointercancel' ? null : event.clientX,
                     event.clientY);
        _web_audio_resume();
      };
      document.addEventListener('pointerup', lift);
      document.addEventListener('pointercancel', lift);
      document.addEventListener('pointermove', function(event) {
        if (event.pointerType === 'mouse' || page.busy()) return;
        page.moved(event.clientX, event.clientY);
      });
      document.addEventListener('contextmenu', function(event) { event.preventDefault(); });
      // Activation never comes from the browser's own click: the program's
      // pointer input makes clicks. A click with no mouse behind it (detail 0)
      // is an assistive technology's action on the control.
      root.addEventListener('click', function(event) {
        event.preventDefault();
        if (page.busy() || event.detail !== 0) return;
        var id = page.controlOf(event.target);
        if (id) page.call(function() { _web_accessible_action(id); });
      }, true);
      // The keys the form answers, by the DOM's names.
      var Key = WebConstants.Key;
      var keys = {'Tab': Key.Tab, 'Enter': Key.Enter, ' ': Key.Space, 'ArrowLeft': Key.Left, 'ArrowUp': Key.Up,
                  'ArrowRight': Key.Right, 'ArrowDown': Key.Down};
      var key = function(event, down) {
        var code = keys[event.key];
        if (code === undefined) return;
        var id = page.controlOf(document.activeElement);
        var repeat = down && event.repeat ? 1 : 0;
        var shift = page.shiftOf(event, false);
        if (page.call(function() { return _web_key(id, code, shift, repeat, down ? 1 : 0); })) {
          event.preventDefault();
        }
      };
      // A key going down is a moment the browser lets sound start.
      root.addEventListener('keydown', function(event) {
        if (page.busy()) return;
        _web_audio_resume();
        key(event, true);
      });
      root.addEventListener('keyup', function(event) {
        if (page.busy()) return;
        key(event, false);
      });
      root.addEventListener('focusin', function(event) {
        var id = page.controlOf(event.target);
        if (id) page.call(function() { _web_focused(id); });
      });
      // A turn of the screen, a new window size and the browser's zoom.
      window.addEventListener('resize', page.fit);
    },
  },

  web_create__deps: ['$WebPage', '$WebConstants'],
  web_create: function(id, parent, kind) {
    var Kind = WebConstants.ControlKind;
    // Each kind's element and class.
    var kinds = {};
    kinds[Kind.Form] = ['main', 'form'];
    kinds[Kind.Button] = ['button', 'button'];
    kinds[Kind.Label] = ['div', 'label'];
    kinds[Kind.Shape] = ['div', 'shape'];
    kinds[Kind.Panel] = ['div', 'panel'];
    kinds[Kind.CheckBox] = ['label', 'checkbox'];
    kinds[Kind.Image] = ['div', 'image'];
    var element;
    if (kind === Kind.Form) {
      element = document.getElementById('cialo') || document.body.appendChild(document.createElement('main'));
      element.textContent = '';
      // Like a window, the form shows once the program shows it; until then
      // the page lays out nothing of it.
      element.hidden = true;
      if (WebPage.root !== element) WebPage.listen(element);
      WebPage.root = element;
    } else {
      element = document.createElement(kinds[kind][0]);
      if (kind === Kind.Button) element.type = 'button';
      if (kind === Kind.Shape) {
        var svg = document.createElementNS('http://www.w3.org/2000/svg', 'svg');
        svg.setAttribute('aria-hidden', 'true');
        element.appendChild(svg);
      }
      if (kind === Kind.CheckBox) {
        var box = document.createElement('input');
        box.type = 'checkbox';
        element.appendChild(box);
        element.appendChild(document.createElement('span'));
      }
      if (kind === Kind.Image) {
        var picture = document.createElement('img');
        picture.alt = '';
        picture.draggable = false;
        element.appendChild(picture);
      }
      (WebPage.elements[parent] || WebPage.root).appendChild(element);
    }
    element.dataset.control = id;
    element.classList.add(kinds[kind][1]);
    WebPage.elements[id] = element;
  },

  web_destroy__deps: ['$WebPage'],
  web_destroy: function(id) {
    var element = WebPage.elements[id];
    if (element && element !== WebPage.root) element.remove();
    delete WebPage.elements[id];
  },

  web_set_name__deps: ['$WebPage', '$WebConstants'],
  web_set_name: function(id, controlName, accessibleName, role) {
    var element = WebPage.elements[id];
    var text = UTF8ToString(accessibleName);
    element.dataset.name = UTF8ToString(controlName);
    // The roles an element is given; the window, buttons, the check box and
    // static text have theirs from their elements.
    var Role = WebConstants.AccessibleRole;
    var roles = {};
    roles[Role.Grouping] = 'group';
    roles[Role.Link] = 'link';
    roles[Role.Graphic] = 'img';
    roles[Role.PushButton] = 'button';
    var native = element.tagName === 'BUTTON' || element.tagName === 'LABEL' ||
                 element.tagName === 'MAIN';
    if (roles[role] && !native) element.setAttribute('role', roles[role]);
    if (element.tagName === 'LABEL') {
      element.firstChild.setAttribute('aria-label', text);
    } else if (role !== Role.StaticText) {
      element.setAttribute('aria-label', text);
    }
  },

  web_set_title: function(text) {
    document.title = UTF8ToString(text);
  },

  web_set_bounds__deps: ['$WebPage'],
  web_set_bounds: function(id, left, top, width, height) {
    var element = WebPage.elements[id];
    var style = element.style;
    style.left = left + 'px';
    style.top = top + 'px';
    style.width = width + 'px';
    style.height = height + 'px';
    if (element === WebPage.root) {
      WebPage.designed = [width, height];
      WebPage.fit();
    }
  },

  web_set_visible__deps: ['$WebPage'],
  web_set_visible: function(id, visible) {
    var element = WebPage.elements[id];
    if (element !== WebPage.root) {
      element.style.visibility = visible ? '' : 'hidden';
      return;
    }
    element.hidden = !visible;
    var focus = WebPage.pendingFocus;
    WebPage.pendingFocus = null;
    if (visible && focus && focus.isConnected) focus.focus({preventScroll: true});
  },

  web_mark_windowed__deps: ['$WebPage'],
  web_mark_windowed: function(id) {
    WebPage.elements[id].dataset.windowed = '';
  },

  web_set_text__deps: ['$WebPage'],
  web_set_text: function(id, text) {
    var element = WebPage.elements[id];
    var value = UTF8ToString(text);
    if (element.tagName === 'LABEL') {
      element.lastChild.textContent = value;
    } else if (element === WebPage.root) {
      element.setAttribute('aria-label', value);
    } else {
      element.textContent = value;
    }
  },

  web_set_font__deps: ['$WebPage'],
  web_set_font: function(id, family, size, bold, underline, color) {
    var style = WebPage.elements[id].style;
    style.fontFamily = UTF8ToString(family);
    style.fontSize = size + 'px';
    style.fontWeight = bold ? 'bold' : 'normal';
    style.textDecoration = underline ? 'underline' : 'none';
    style.color = UTF8ToString(color);
  },

  web_set_color__deps: ['$WebPage'],
  web_set_color: function(id, color) {
    var element = WebPage.elements[id];
    var value = UTF8ToString(color);
    element.style.backgroundColor = value;
    if (element === WebPage.root) document.body.style.backgroundColor = value;
  },

  web_set_cursor__deps: ['$WebPage'],
  web_set_cursor: function(id, hand) {
    WebPage.elements[id].style.cursor = hand ? 'pointer' : '';
  },

  web_set_checked__deps: ['$WebPage'],
  web_set_checked: function(id, checked) {
    WebPage.elements[id].firstChild.checked = !!checked;
  },

  web_set_tab_index__deps: ['$WebPage'],
  web_set_tab_index: function(id, index) {
    var element = WebPage.elements[id];
    var target = element.tagName === 'LABEL' ? element.firstChild : element;
    target.tabIndex = index;
  },

  web_focus__deps: ['$WebPage'],
  web_focus: function(id) {
    var element = WebPage.elements[id];
    if (!element) return;
    var target = element.tagName === 'LABEL' ? element.firstChild : element;
    if (WebPage.root && WebPage.root.hidden) {
      WebPage.pendingFocus = target;
    } else {
      target.focus({preventScroll: true});
    }
  },

  web_set_pressed__deps: ['$WebPage'],
  web_set_pressed: function(id, held, pushed) {
    WebPage.held = held ? id : 0;
    var element = WebPage.elements[id];
    if (element) element.classList.toggle('pushed', !!pushed);
  },

  // The width and height of a control's one line of text, in whole CSS pixels;
  // for a check box also its box's and the gap before the text. The width
  // comes from a canvas, which lays out nothing; a line's height and the
  // check box's box from probes of their own, once for each font, beside the
  // form: a form not shown yet cannot be measured, and one shown would be
  // laid out whole at each probe. A control measures its text again at each
  // change of its bounds, from the sizes kept here.
  web_measure__deps: ['$WebPage'],
  web_measure: function(id, out) {
    var element = WebPage.elements[id];
    var text = element.tagName === 'LABEL' ? element.lastChild : element;
    var style = element.style;
    var key = [element.tagName, style.fontFamily, style.fontSize, style.fontWeight,
               style.textDecoration, text.textContent].join('\n');
    var sizes = WebPage.measured[key];
    if (!sizes) {
      var font = getComputedStyle(text).font;
      var ruler = WebPage.ruler || (WebPage.ruler = document.createElement('canvas').getContext('2d'));
      ruler.font = font;
      var probe = function(made, read) {
        made.style.position = 'absolute';
        made.style.visibility = 'hidden';
        document.body.appendChild(made);
        var value = read(made);
        made.remove();
        return value;
      };
      var height = WebPage.lineHeights[font];
      if (height === undefined) {
        var line = document.createElement('span');
        line.textContent = '\u200b';
        line.style.font = font;
        line.style.whiteSpace = 'pre';
        height = WebPage.lineHeights[font] = Math.ceil(probe(line, function(made) {
          return made.getBoundingClientRect().height;
        }));
      }
      sizes = [Math.ceil(ruler.measureText(text.textContent).width), height];
      if (element.tagName === 'LABEL') {
        if (!WebPage.checkBox) {
          // The page's own check box, styled as the form's are.
          var checkBox = element.cloneNode(false);
          checkBox.removeAttribute('data-control');
          checkBox.appendChild(element.firstChild.cloneNode(false));
          WebPage.checkBox = probe(checkBox, function(made) {
            return [made.firstChild.offsetWidth, made.firstChild.offsetHeight];
          });
        }
        sizes.push(WebPage.checkBox[0], WebPage.checkBox[1], 4);
      }
      WebPage.measured[key] = sizes;
    }
    for (var i = 0; i < sizes.length; ++i) HEAP32[(out >> 2) + i] = sizes[i];
  },

  web_draw_shape__deps: ['$WebPage'],
  web_draw_shape: function(id, width, height, ellipse, left, top, right, bottom, pen, fill,
                           stroke) {
    var svg = WebPage.elements[id].firstChild;
    svg.setAttribute('width', width);
    svg.setAttribute('height', height);
    // The outline's path runs half a pen inside the pixels the pen covers.
    var x0 = left - Math.floor(pen / 2) + pen / 2, y0 = top - Math.floor(pen / 2) + pen / 2;
    var x1 = right + Math.floor((pen - 1) / 2) - pen / 2;
    var y1 = bottom + Math.floor((pen - 1) / 2) - pen / 2;
    var kind = ellipse ? 'ellipse' : 'rect';
    var shape = svg.firstChild;
    if (!shape || shape.localName !== kind) {
      shape = document.createElementNS('http://www.w3.org/2000/svg', kind);
      svg.replaceChildren(shape);
    }
    var place = ellipse
        ? {cx: (x0 + x1) / 2, cy: (y0 + y1) / 2, rx: (x1 - x0) / 2, ry: (y1 - y0) / 2}
        : {x: x0, y: y0, width: x1 - x0, height: y1 - y0};
    place.fill = UTF8ToString(fill);
    place.stroke = UTF8ToString(stroke);
    place['stroke-width'] = pen;
    for (var name in place) shape.setAttribute(name, place[name]);
  },

  web_set_picture__deps: ['$WebPage'],
  web_set_picture: function(id, bytes, length, left, top, width, height) {
    var img = WebPage.elements[id].firstChild;
    if (!img.src) {
      // A data address: a blob's would be registered with the browser first.
      var binary = '';
      for (var i = 0; i < length; i += 8192) {
        binary += String.fromCharCode.apply(null, HEAPU8.subarray(bytes + i, bytes + Math.min(i + 8192, length)));
      }
      img.src = 'data:image/png;base64,' + btoa(binary);
    }
    img.style.left = left + 'px';
    img.style.top = top + 'px';
    img.style.width = width + 'px';
    img.style.height = height + 'px';
  },
});

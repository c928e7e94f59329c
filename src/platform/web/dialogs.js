// The page's modal dialogs (<dialog>), of the error kind, and the note that
// the program has ended. A dialog returns to the program at once; while it
// shows, the page holds every input to the form back (WebPage.holdInput), and
// its answer goes to the program once it is closed (web_dialog_closed).
mergeInto(LibraryManager.library, {
  $WebDialogs__deps: ['$WebPage', '$callUserCallback', 'web_dialog_closed'],
  $WebDialogs: {
    icon: '<svg class="icon" viewBox="0 0 32 32" role="img" aria-label="Error">' +
          '<circle cx="16" cy="16" r="15" fill="#d0021b"/>' +
          '<path d="M10 10 22 22M22 10 10 22" stroke="#fff" stroke-width="3.5" ' +
          'stroke-linecap="round"/></svg>',
    // A button's label with its access key ("&O" underlines the O).
    button: function(label) {
      var button = document.createElement('button');
      button.type = 'button';
      var mark = label.indexOf('&');
      if (mark >= 0) {
        var key = label.charAt(mark + 1);
        button.append(label.slice(0, mark));
        var underlined = document.createElement('u');
        underlined.textContent = key;
        button.append(underlined, label.slice(mark + 2));
        button.accessKey = key.toLowerCase();
      } else {
        button.textContent = label;
      }
      return button;
    },
    show: function(id, caption, text, labels) {
      var release = WebPage.holdInput();
      var dialog = document.createElement('dialog');
      dialog.className = 'message';
      dialog.setAttribute('role', 'alertdialog');
      var title = document.createElement('h1');
      title.id = 'dialog-caption-' + id;
      title.textContent = caption;
      var close = document.createElement('button');
      close.type = 'button';
      close.className = 'close';
      close.setAttribute('aria-label', 'Close');
      close.textContent = '\u00d7';
      title.appendChild(close);
      var body = document.createElement('div');
      body.className = 'body';
      body.innerHTML = WebDialogs.icon;
      var message = document.createElement('p');
      message.id = 'dialog-text-' + id;
      message.textContent = text;
      body.appendChild(message);
      var row = document.createElement('div');
      row.className = 'buttons';
      var closed = false;
      var finish = function(index) {
        if (closed) return;
        closed = true;
        dialog.close();
        dialog.remove();
        release();
        callUserCallback(function() { _web_dialog_closed(id, index); });
      };
      labels.forEach(function(label, index) {
        var button = WebDialogs.button(label);
        button.addEventListener('click', function() { finish(index); });
        row.appendChild(button);
      });
      close.addEventListener('click', function() { finish(labels.length - 1); });
      dialog.addEventListener('cancel', function(event) {
        event.preventDefault();
        finish(labels.length - 1);
      });
      dialog.setAttribute('aria-labelledby', title.id);
      dialog.setAttribute('aria-describedby', message.id);
      dialog.append(title, body, row);
      document.body.appendChild(dialog);
      dialog.showModal();
      row.firstChild.focus();
    },
  },

  web_show_dialog__deps: ['$WebDialogs'],
  web_show_dialog: function(id, caption, text, buttons) {
    WebDialogs.show(id, UTF8ToString(caption), UTF8ToString(text), UTF8ToString(buttons).split('\n'));
  },

  // The program's page gives way to a note that it has ended, with a way to
  // start it again; no input reaches the program from now on.
  web_end_page__deps: ['$WebPage'],
  web_end_page: function() {
    WebPage.end();
    document.querySelectorAll('dialog').forEach(function(d) { d.remove(); });
    document.body.textContent = '';
    document.body.style.backgroundColor = '';
    document.documentElement.dataset.state = 'ended';
    var note = document.createElement('section');
    note.className = 'ended';
    var text = document.createElement('p');
    text.textContent = 'Program został zakończony.';
    var again = document.createElement('button');
    again.type = 'button';
    again.textContent = 'Uruchom ponownie';
    again.addEventListener('click', function() { location.reload(); });
    note.append(text, again);
    document.body.appendChild(note);
    again.focus();
  },
});

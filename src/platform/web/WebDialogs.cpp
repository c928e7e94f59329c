#include "platform/web/WebDialogs.h"

#include <emscripten/emscripten.h>

#include <string>

namespace {

// The page waits for the dialog: the program's stack is put aside meanwhile,
// and input to the page's controls is held back as a modal dialog does.
EM_ASYNC_JS(int, web_dialog, (const char* caption, const char* text, const char* buttons), {
  var page = WebPage;
  page.modal++;
  try {
    return await new Promise(function(resolve) {
      var dialog = document.createElement('dialog');
      dialog.className = 'message';
      dialog.setAttribute('role', 'alertdialog');
      var title = document.createElement('h1');
      title.id = 'dialog-caption';
      title.textContent = UTF8ToString(caption);
      var close = document.createElement('button');
      close.type = 'button';
      close.className = 'close';
      close.setAttribute('aria-label', 'Close');
      close.textContent = '\u00d7';
      title.appendChild(close);
      var body = document.createElement('div');
      body.className = 'body';
      body.innerHTML = '<svg class="icon" viewBox="0 0 32 32" role="img" aria-label="Error">' +
                       '<circle cx="16" cy="16" r="15" fill="#d0021b"/>' +
                       '<path d="M10 10 22 22M22 10 10 22" stroke="#fff" stroke-width="3.5" ' +
                       'stroke-linecap="round"/></svg>';
      var message = document.createElement('p');
      message.id = 'dialog-text';
      message.textContent = UTF8ToString(text);
      body.appendChild(message);
      var row = document.createElement('div');
      row.className = 'buttons';
      var labels = UTF8ToString(buttons).split('\n');
      var finish = function(index) {
        dialog.close();
        dialog.remove();
        resolve(index);
      };
      labels.forEach(function(label, index) {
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
        button.addEventListener(
            'click', function() { finish(index); });
        row.appendChild(button);
      });
      close.addEventListener(
          'click', function() { finish(labels.length - 1); });
      dialog.addEventListener(
          'cancel', function(event) {
            event.preventDefault();
            finish(labels.length - 1);
          });
      dialog.setAttribute('aria-labelledby', 'dialog-caption');
      dialog.setAttribute('aria-describedby', 'dialog-text');
      dialog.append(title, body, row);
      document.body.appendChild(dialog);
      dialog.showModal();
      row.firstChild.focus();
    });
  } finally {
    page.modal--;
  }
});

// The program's page gives way to a note that it has ended, with a way to
// start it again. The program's stack is put aside and never taken up again:
// nothing of it runs any more, and nothing is thrown through the page.
EM_ASYNC_JS(void, web_end_page, (), {
  WebPage.ended = true;
  document.querySelectorAll('dialog').forEach(function(d) { d.remove(); });
  document.body.textContent = "";
  document.body.style.backgroundColor = "";
  document.documentElement.dataset.state = 'ended';
  var note = document.createElement('section');
  note.className = 'ended';
  var text = document.createElement('p');
  text.textContent = 'Program został zakończony.';
  var again = document.createElement('button');
  again.type = 'button';
  again.textContent = 'Uruchom ponownie';
  again.addEventListener(
      'click', function() { location.reload(); });
  note.append(text, again);
  document.body.appendChild(note);
  again.focus();
  await new Promise(function(){});
});

}  // namespace

namespace webui {

int showDialog(std::string_view caption, std::string_view text,
               std::initializer_list<std::string_view> buttons) {
  std::string labels;
  for (std::string_view b : buttons) {
    if (!labels.empty()) labels += '\n';
    labels += b;
  }
  return web_dialog(std::string(caption).c_str(), std::string(text).c_str(), labels.c_str());
}

void endPage() {
  web_end_page();
  __builtin_unreachable();
}

}  // namespace webui

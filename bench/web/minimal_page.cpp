// The baseline of the page's first frame: an Emscripten module that puts one
// button on a page, built and served as the program is.
#include <emscripten/emscripten.h>

EM_JS(void, show_button, (), {
  var button = document.createElement('button');
  button.textContent = 'OK';
  button.dataset.name = 'Button';
  document.body.appendChild(button);
});

int main() {
  show_button();
  return 0;
}

// The Windows sound baseline: a minimal raw Win32 window that, pressed, paints
// and starts its one WAVE resource with PlaySoundA on the window's thread, as simply
// as winmm allows; built with the same toolchain and flags as the program.
#include <windows.h>

#include <mmsystem.h>

namespace {

bool pressed = false;
// What a press paints: about as much as the program's name for a part.
constexpr RECT kPainted{0, 0, 200, 200};

LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_LBUTTONDOWN:
      pressed = !pressed;
      InvalidateRect(window, &kPainted, TRUE);
      UpdateWindow(window);
      PlaySoundA("glowa", GetModuleHandleW(nullptr), SND_RESOURCE | SND_ASYNC);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      FillRect(dc, &paint.rcPaint,
               static_cast<HBRUSH>(GetStockObject(pressed ? BLACK_BRUSH : WHITE_BRUSH)));
      EndPaint(window, &paint);
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, w, l);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  WNDCLASSEXW type{};
  type.cbSize = sizeof type;
  type.lpfnWndProc = &procedure;
  type.hInstance = instance;
  type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  type.lpszClassName = L"MinimalSound";
  RegisterClassExW(&type);
  HWND window =
      CreateWindowExW(0, L"MinimalSound", L"minimal sound", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                      CW_USEDEFAULT, 628, 454, nullptr, nullptr, instance, nullptr);
  ShowWindow(window, SW_SHOWMAXIMIZED);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}

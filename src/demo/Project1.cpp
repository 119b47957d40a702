// Project1: the demonstration program. It opens Form1 in a real window and
// runs until the window is closed. A picture file dropped onto the window, or
// chosen with Ctrl+O, becomes Image1's picture.
#include "demo/PictureFile.h"
#include "demo/Unit1.h"
#include "surface/Application.h"
#include "surface/qt/QtBackend.h"

int main(int argc, char** argv) {
  // The window backend comes first: the form's timers are created on it.
  TQtBackend backend(argc, argv);
  backend.SetOnOpenFile([](TForm*, const std::string& fileName) {
    OpenPictureFile(*Form1->Quendle, *Form1->Image1, fileName);
  });
  Application->Initialize();
  Application->CreateForm(Form1);
  Application->Run();
  delete Form1;
  Form1 = nullptr;
  return 0;
}

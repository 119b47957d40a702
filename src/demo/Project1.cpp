// Project1: the demonstration program. It opens Form1 in a real window and
// runs until the window is closed. A picture file dropped onto the window, or
// chosen with Ctrl+O, becomes Image1's picture. The sample show's bitmaps are
// taken from the current directory, or else from the program's own.
#include <filesystem>
#include <iostream>

#include "demo/PictureFile.h"
#include "demo/Project1Options.h"
#include "demo/ShowPictureDir.h"
#include "demo/Unit1.h"
#include "quendle/surface/object/Application.h"
#include "quendle/qt/QtBackend.h"
#include "quendle/qt/QtDisplay.h"

namespace {

// The show opens its bitmaps by relative names: they stay so when the current
// directory holds them.
void PointShowAtItsPictures(TForm1& form) {
  const auto dir = FindShowPictures(ProgramDir());
  std::error_code ec;
  if (dir && !std::filesystem::equivalent(*dir, std::filesystem::current_path(ec), ec))
    form.SetShowPictureDir(*dir);
}

}  // namespace

int main(int argc, char** argv) {
  if (const auto status = ReadProject1Options(argc, argv, std::cout, std::cerr)) return *status;
  if (const auto missing = MissingDisplay()) {
    std::cerr << "Project1: cannot open a window: " << *missing << '\n';
    return 1;
  }
  // The window backend comes first: the form's timers are created on it.
  TQtBackend backend(argc, argv);
  backend.SetOnOpenFile([](TForm*, const std::string& fileName) {
    OpenPictureFile(*Form1->Quendle, *Form1->Image1, fileName);
  });
  Application->Initialize();
  Application->CreateForm(Form1);
  PointShowAtItsPictures(*Form1);
  Application->Run();
  delete Form1;
  Form1 = nullptr;
  return 0;
}

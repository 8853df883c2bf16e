// The launcher's entry: shows the settings dialog and runs until it closes.
// Every file it reads, writes or starts is relative to the working
// directory, which must be the game folder (the folder that holds "data").
#include <FL/Fl.H>

#include "LauncherMain.h"

int main() {
  TForm1 Form1;
  Form1.FormCreate();
  Form1.show();
  return Fl::run();
}

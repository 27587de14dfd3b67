// The persistent settings of the program, one field per Config.ini key. One
// instance lives for the run and is passed by reference; uConfig reads and
// writes it through the settings table, which is also the one place that
// gives each field its default: a field has no initialiser of its own.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace inkora {

struct TSettings {
  // Every field at its default from the settings table, for no particular
  // place: FloatingX as on a 1024-pixel-wide screen, the folders empty.
  // LoadConfig replaces these with the defaults for where the program runs.
  TSettings();

  // [Pen]: the tool state takes these at start-up and gives them back at exit.
  int32_t ColorIndex;  // palette index of the current colour, 16 = automatic
  int32_t PenWidth;    // written at exit, never restored: the pen starts 1 wide
  int32_t FPenWidth1, FPenWidth2, FPenWidth3, FPenWidth4;  // the four width buttons
  int32_t ToolbarPos;  // 1 bottom, 2 top, 3 left, 4 right, 5 floating

  // [Note]: pictures drawn over every note.
  QString LogoFile;   // picture drawn at its own size
  int32_t LogoPos;    // 1..9: corners, edge middles and centre
  int32_t LogoTrans;  // 0..255 opacity
  QString BGFile;     // picture stretched over plain notes
  int32_t BGTrans;    // 0..255 opacity
  int32_t NoteColor;  // palette index of plain notes

  int32_t FloatingX;  // top-left corner of the round floating tool bar
  int32_t FloatingY;
  bool UseDual;                // span the board over every monitor (from the next start)
  QStringList GalleryFolders;  // the user's clip-art galleries, each "name|path"
  QString DocFolder;           // folder offered for project files
  QString SaveNote;            // folder offered when notes are saved as pictures
  QString RecFolder;           // output folder of recordings
  bool Nameing;                // ask for a file name before recording
  QString RecName;             // stored and written back only
  int32_t ContentsType;        // 0 video, 1 audio, 2 note (screen), 3 ask when recording
  int32_t VideoDevice;         // index into the video capture devices; -1 none chosen
  int32_t InputType;           // video input of that device; -1 none chosen
  QString VideoProfile;        // name of the video encoding profile
  int32_t AudioDevice;         // index into the audio capture devices; -1 none chosen
  QString AudioProfile;        // name of the audio encoding profile
  int32_t VideoPos;            // preview corner: 0/1 upper/lower left, 2/3 upper/lower right
  QString ScreenCastToken;     // the desktop's permission to record the chosen screen again
  bool ConfirmEraser;          // ask before erasing everything
  bool ConfirmRecord;          // ask before recording
  bool UsePenOnlyDrawing;      // stored and written back only
  bool RememberToolPos;        // keep the tool-bar position between runs
  bool ShowImportMsg;          // show the import help before importing a document
};

}  // namespace inkora

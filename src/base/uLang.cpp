/*
 * Keeps the program's built-in table of user-visible texts, each addressed by a section name and a
 * number with an English default, and a table that maps Qt locales to numeric language identifiers
 * and three-letter abbreviations. SystemLangId turns a locale into an identifier.
 * TLang::SelectLanguage first drops any installed Qt translator, then loads the catalogue stored
 * beside the program for that identifier, and then reads the matching .lng file from the Language
 * folder. It keeps one text per table entry and falls back to the English default wherever the
 * file has no value. Text and InFile find an entry through an index sorted by key, and Lang hands
 * out one shared TLang made on first use.
 */
#include "base/uLang.h"

#include "base/uIniFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTranslator>

#include <algorithm>
#include <array>
#include <utility>

namespace inkora {
namespace {

// Every entry with its English default, in the order of the language files.
constexpr TLangEntry kEntries[] = {
    {"Common", 1, "Ok", true},
    {"Common", 2, "Cancel", true},
    {"Common", 3, "No", true},
    {"Common", 4, "Close", true},
    {"Common", 5, "Yes", true},
    {"Messages", 100, "Unable to record.", true},
    {"Messages", 101, "Unable to record in Multiple Operating Mode.", true},
    {"Messages", 102, "Please install Micorsoft Windows Media Encoder 9 or higher version.", true},
    {"Messages", 103, "Do you want to save current presentation?", true},
    {"Messages", 104, "Do you want to play?", true},
    {"Messages", 105, "Exisitng File name, Overwrite?", true},
    {"Messages", 106, "Do you want to delete the clipart folder?", true},
    {"Messages", 107, "Unable to delete the clipart folder.", true},
    {"Messages", 108, "Designating file folder does not exist.", true},
    {"Messages", 109, "Designating file folder does not exist.", true},
    {"Messages", 110, "Clipart name and folder are not fill in.", true},
    {"Messages", 111, "The folder does not exist. Create new one?", true},
    {"Messages", 112, "Unable to create the folder.", true},
    {"Messages", 114, "Now importing.", true},
    {"Messages", 115, "File is opening.", true},
    {"Messages", 116, "File is aligned now.", true},
    {"Messages", 117, "File can not be opened, for file is damaged or Excel program has some problem.", true},
    {"Messages", 118, "File can not be opened, for file is damaged or Word program has some problem.", true},
    {"Messages", 119, "File can not be opened, for file is damaged or PowerPoint program has some problem.", true},
    {"Messages", 120, "Do you want to record presentation?", true},
    {"Messages", 121, "Do you want to delete all?", true},
    {"Messages", 122, "Do you want to delete selected note?", true},
    {"Messages", 123, "Note is not selected.", true},
    {"Messages", 124, "Unable to delete all notes.", true},
    {"Messages", 125, "Background is set already. Do you want to set new background?", true},
    {"Messages", 126, "Out of magnifying range!", true},
    {"Messages", 127, "Designating row of sheet to be imported is incorrect.", true},
    {"Messages", 128, "Designating column of sheet to be imported is incorrect", true},
    {"Messages", 129, "The sheet to be imported is not selected.", true},
    {"Messages", 130, "File does not exit in designated folder.", true},
    {"Messages", 131, "Delete All notes?", true},
    {"Messages", 132, "Logo image is not exist.", true},
    {"Messages", 133, "Expanded display is detected, recording is invalid.", true},
    {"Messages", 134, "", false},
    {"Messages", 135, "Do you want to continue partial capture?", true},
    {"Messages", 136, "Problem happens in Audio Device.", true},
    {"Messages", 137, "Problem happens in Video Device", true},
    {"Messages", 138, "Do you want to start Audio Recording?", true},
    {"Messages", 139, "Can not start recording", true},
    {"Messages", 140, "Do you want to start video recording?", true},
    {"Messages", 141, "Can not find audio device.", true},
    {"Messages", 142, "Can not find video device.", true},
    {"Messages", 143, "Out of reduction range.", true},
    {"Messages", 144, "", false},
    {"Messages", 146, "Do you want to change the order of notes?", true},
    {"Messages", 147, "Sound Card does not operate properly or Audio Jack is not connected.", true},
    {"Messages", 148, "Microphone configuration is not set properly or Jack is not connected.", true},
    {"Messages", 149, "File can not be opened for the file is damage or Hangul does not operate properly.", true},
    {"Messages", 150, "Inkora Printer is not installed or can not be used.", true},
    {"Messages", 152, "Selected image is set as background for new note.", true},
    {"Messages", 154, "The document is the one unable to import", true},
    {"Add Gallery", 200, "Add Clipart", true},
    {"Add Gallery", 201, "Name", true},
    {"Add Gallery", 202, "Folder", true},
    {"Config", 300, "Config", true},
    {"Config", 301, "Folder", true},
    {"Config", 302, "Project file folder", true},
    {"Config", 303, "Folder", true},
    {"Config", 312, "Note", true},
    {"Config", 313, "Note color", true},
    {"Config", 314, "Note color", true},
    {"Config", 315, "Dual display", true},
    {"Config", 316, "Dual display Mode", true},
    {"Config", 317, "Use dual display mode", true},
    {"Config", 318, "This function will be activated after re-starting program.", true},
    {"Config", 319, "Record", true},
    {"Config", 320, "Set recording", true},
    {"Config", 321, "Folder", true},
    {"Config", 322, "Set file name before recording.", true},
    {"Config", 323, "Information", true},
    {"Config", 324, "Volume", true},
    {"Config", 325, "Volume", true},
    {"Config", 326, "Sound volume", true},
    {"Config", 327, "Mic volume", true},
    {"Config", 328, "New version is detected.", true},
    {"Config", 329, "This program is the last version.", true},
    {"Config", 330, "Update", true},
    {"Config", 331, "Show confirm message before recording.", true},
    {"Config", 332, "Option", true},
    {"Config", 333, "Eraser", true},
    {"Config", 334, "Show confirm message before erasing all.", true},
    {"Config", 335, "Tool bar position", true},
    {"Config", 336, "Upper", true},
    {"Config", 337, "Lower", true},
    {"Config", 338, "Left", true},
    {"Config", 339, "Right", true},
    {"Config", 340, "Floating", true},
    {"Config", 341, "Storing toolbar position when Inkora is finished.", true},
    {"Config", 342, "Pen", true},
    {"Config", 343, "Pen thickness selection", true},
    {"Config", 344, "Thinest Pen", true},
    {"Config", 345, "Thin Pen", true},
    {"Config", 346, "Middle Pen", true},
    {"Config", 347, "Thick Pen", true},
    {"Config", 348, "Fluorescent Pen Thickness Selection", true},
    {"Config", 349, "Thickness selection", true},
    {"Config", 350, "Set background", true},
    {"Config", 351, "Transparency of background", true},
    {"Config", 352, "Select logo", true},
    {"Config", 353, "Logo position", true},
    {"Config", 354, "Transparency of logo", true},
    {"Config", 355, "Type of Recording", true},
    {"Config", 356, "Video Recording", true},
    {"Config", 357, "Audio Recording", true},
    {"Config", 358, "Note Recording", true},
    {"Config", 359, "Select when recording", true},
    {"Config", 360, "Video Device", true},
    {"Config", 361, "Input", true},
    {"Config", 362, "Video Profile", true},
    {"Config", 363, "Audio Device", true},
    {"Config", 364, "Audio Profile", true},
    {"Config", 365, "Position of Video Window", true},
    {"Config", 366, "Upper Left", true},
    {"Config", 367, "Lower Left", true},
    {"Config", 368, "Upper Right", true},
    {"Config", 369, "Lower Right", true},
    {"Config", 370, "Select Tablet Monitor", true},
    {"Config", 371, "Tablet Monitor", true},
    {"Config", 372, "", false},
    {"Config", 373, "", false},
    {"Config", 374, "", false},
    {"Clipart", 400, "Clipart browser", true},
    {"Clipart", 401, "Clipart", true},
    {"Clipart", 402, "Preview", true},
    {"Clipart", 403, "Add", true},
    {"Clipart", 404, "Delete", true},
    {"Clipart", 405, "Set background", true},
    {"Note List", 500, "View note list", true},
    {"Note List", 501, "Delete", true},
    {"Print", 600, "Print note", true},
    {"Print", 601, "Print", true},
    {"Print", 602, "Printer", true},
    {"Print", 603, "Print current note", true},
    {"Print", 604, "Print all", true},
    {"Print", 605, "Select notes", true},
    {"Save Note", 700, "Save note", true},
    {"Save Note", 701, "Folder", true},
    {"Save Note", 702, "File name", true},
    {"Save Note", 703, "Set file format", true},
    {"Save Note", 704, "BMP", true},
    {"Save Note", 705, "PNG", true},
    {"Save Note", 706, "JPG", true},
    {"Save Note", 707, "Select note", true},
    {"Save Note", 708, "Save current note", true},
    {"Save Note", 709, "Save all", true},
    {"Menu", 800, "New presentation", true},
    {"Menu", 801, "Open", true},
    {"Menu", 802, "Save", true},
    {"Menu", 803, "Save as", true},
    {"Menu", 804, "Save note", true},
    {"Menu", 805, "Print note", true},
    {"Menu", 806, "Tools", true},
    {"Menu", 8061, "Spotlight", true},
    {"Menu", 8062, "Virtual keyboard", true},
    {"Menu", 8063, "Blind", true},
    {"Menu", 807, "Toolbar position", true},
    {"Menu", 8071, "Left", true},
    {"Menu", 8072, "Right", true},
    {"Menu", 8073, "Top", true},
    {"Menu", 8074, "Bottom", true},
    {"Menu", 8075, "Floation toolbar", true},
    {"Menu", 808, "Window mode", true},
    {"Menu", 809, "Drawing mode", true},
    {"Menu", 810, "Confirguration", true},
    {"Menu", 811, "Close", true},
    {"Hint", 900, "New note", true},
    {"Hint", 901, "New note", true},
    {"Hint", 902, "Screen capture", true},
    {"Hint", 903, "Clipart", true},
    {"Hint", 904, "Import office document", true},
    {"Hint", 905, "Black", true},
    {"Hint", 906, "Maroon", true},
    {"Hint", 907, "Green", true},
    {"Hint", 908, "Olive", true},
    {"Hint", 909, "Navy", true},
    {"Hint", 910, "Purple", true},
    {"Hint", 911, "Teal", true},
    {"Hint", 912, "Gray", true},
    {"Hint", 913, "Silver", true},
    {"Hint", 914, "Red", true},
    {"Hint", 915, "Green", true},
    {"Hint", 916, "Yellow", true},
    {"Hint", 917, "Blue", true},
    {"Hint", 918, "Fuchsia", true},
    {"Hint", 919, "Aqua", true},
    {"Hint", 920, "White", true},
    {"Hint", 921, "Pen thickness", true},
    {"Hint", 922, "Transparent mode", true},
    {"Hint", 923, "Pen", true},
    {"Hint", 924, "Line", true},
    {"Hint", 925, "Empty rectangle", true},
    {"Hint", 926, "Rectangle", true},
    {"Hint", 927, "Empty circle", true},
    {"Hint", 928, "Circle", true},
    {"Hint", 929, "Both arrow", true},
    {"Hint", 930, "Single arrow", true},
    {"Hint", 931, "Erase all", true},
    {"Hint", 932, "Erase object", true},
    {"Hint", 933, "Erase region", true},
    {"Hint", 934, "Previous note", true},
    {"Hint", 935, "Next note", true},
    {"Hint", 936, "Select object", true},
    {"Hint", 937, "View note list", true},
    {"Hint", 938, "Recording", true},
    {"Hint", 939, "Pause", true},
    {"Hint", 940, "Stop", true},
    {"Hint", 941, "Magnifier", true},
    {"Hint", 942, "100%", true},
    {"Hint", 943, "200%", true},
    {"Hint", 944, "300%", true},
    {"Hint", 945, "400%", true},
    {"Hint", 946, "Blackboard", true},
    {"Hint", 947, "Music note", true},
    {"Hint", 948, "English note", true},
    {"Hint", 949, "Manuscript note", true},
    {"Hint", 950, "Graph note", true},
    {"Hint", 951, "Window mode", true},
    {"Hint", 952, "Magnifying selected region", true},
    {"Hint", 953, "Auto pen color", true},
    {"Hint", 954, "Capture region", true},
    {"Hint", 955, "Magnifying", true},
    {"Hint", 956, "Reduction", true},
    {"Hint", 957, "Importing image", true},
    {"Hint", 958, "Writing mode", true},
    {"Hint", 959, "Brush Pen", true},
    {"Hint", 960, "Extended Note", true},
    {"Hint", 961, "Intelligente mode", true},
    {"Hint", 962, "Eraser", true},
    {"Hint", 963, "Pen Color", true},
    {"Hint", 964, "Unable to expand note", true},
    {"Hint", 965, "Drawing Tools", true},
    {"Hint", 966, "Note, Image & Document", true},
    {"Hint", 967, "Magnifier", true},
    {"Hint", 968, "Recording", true},
    {"Hint", 969, "Eraser", true},
    {"Hint", 970, "Pen Color & Thickness", true},
    {"Hint", 971, "Mode Change", true},
    {"Progress", 1100, "Progress status", true},
    {"Progress", 1101, "Now updating program.", true},
    {"Progress", 1102, "Import office document.", true},
    {"Progress", 1103, "Save File", true},
    {"Progress", 1104, "Open File", true},
    {"Spot", 1200, "Circle", true},
    {"Spot", 1201, "Rectangle", true},
    {"Spot", 1202, "Small", true},
    {"Spot", 1203, "Medium", true},
    {"Spot", 1204, "Large", true},
    {"Spot", 1205, "Transparency 0%", true},
    {"Spot", 1206, "Transparency 10%", true},
    {"Spot", 1207, "Transparency 20%", true},
    {"Spot", 1208, "Transparency 30%", true},
    {"Popup", 1300, "Cut", true},
    {"Popup", 1301, "Copy", true},
    {"Popup", 1302, "Paste", true},
    {"Popup", 1303, "Delete", true},
    {"Popup", 1304, "Select all", true},
    {"Popup", 1305, "Bring to front", true},
    {"Popup", 1306, "Send to back", true},
    {"Popup", 1307, "Bring forward", true},
    {"Popup", 1308, "Send backward", true},
    {"Popup", 1309, "Reset to initial shape", true},
    {"Import", 1400, "Importing document", true},
    {"Import", 1401, "Selected document", true},
    {"Import", 1402, "Number of pages", true},
    {"Import", 1403, "Selected page range", true},
    {"Import", 1404, "This process may take several minute.", true},
    {"Import", 1405, "Document format is under converting.", true},
    {"ExcelImport", 1500, "Importing Excel document", true},
    {"ExcelImport", 1501, "Selected document", true},
    {"ExcelImport", 1502, "Importing one sheet", true},
    {"ExcelImport", 1503, "Sheet name", true},
    {"ExcelImport", 1504, "Cells", true},
    {"ExcelImport", 1505, "Select all", true},
    {"ExcelImport", 1506, "Column", true},
    {"ExcelImport", 1507, "Row", true},
    {"ExcelImport", 1508, "Import multi sheets", true},
    {"ExcelImport", 1509, "Select all", true},
    {"ExcelImport", 1510, "Cancel", true},
    {"ExcelImport", 1511, "Importing and insert as form of object", true},
    {"NotePreview", 1600, "Preview", true},
    {"SelRecType", 1700, "Type of Recording", true},
    {"SelRecType", 1701, "Audio Recording", true},
    {"SelRecType", 1702, "Video Recording", true},
    {"SelRecType", 1703, "Note Recording", true},
    {"SelOrientation", 1800, "Document orientation setting", true},
    {"SelOrientation", 1801, "Horizontal", true},
    {"SelOrientation", 1802, "Vertical", true},
    {"ShowImportMsg", 1900, "How to import a document", true},
    {"ShowImportMsg", 1901, "Do not show this message again", true},
    {"TiffImport", 2000, "Document import", true},
    {"TiffImport", 2001, "The document is being printed to the virtual printer. Please wait.", true},
    {"TiffImport", 2003, "Check the first page, then click Import to add every page as a new note.", true},
    {"TiffImport", 2004, "Rotate the pages 90 degrees clockwise", true},
    {"TiffImport", 2005, "Import", true},
    {"TiffImport", 2006, "Importing the pages as notes. Please wait.", true},
    // Messages of the program's own, with %1 and %2 filled in by the caller.
    {"Inkora", 1, "%1 cannot be opened: %2", true},
    {"Inkora", 2, "Cannot read the paper picture %1.", true},
    {"Inkora", 3, "Cannot save \"%1\": %2", true},
    {"Inkora", 4, "Cannot open \"%1\": %2", true},
    {"Inkora", 5, "Note %1: %2", true},
    {"Inkora", 6, "Cannot write the note picture %1.", true},
    {"Inkora", 7, "Cannot read the picture %1.", true},
    {"Inkora", 8, "Cannot copy the picture %1.", true},
    {"Inkora", 9, "There is no work area to save from.", true},
    {"Inkora", 10, "There is no work area to open into.", true},
    {"Inkora", 11, "the work area is in use", true},
    {"Inkora", 12, "the picture of note %1 is missing", true},
    {"Inkora", 13, "The name of the picture %1 is too long to be kept in the project file.", true},
    {"Inkora", 14, "The picture %1 has a format the program cannot read.", true},
    {"Inkora", 15, "damaged %1 picture", true},
    {"Inkora", 16, "%1 picture too large to draw", true},
    {"Inkora", 17, "%1 picture too complex", true},
    {"Inkora", 18, "%1 picture has no size", true},
    {"Inkora", 19, "cannot start the %1 converter", true},
    {"Inkora", 20, "file not found", true},
    {"Inkora", 21, "not a regular file", true},
    {"Inkora", 22, "cannot read the file (%1)", true},
    {"Inkora", 23, "picture file too large (over %1 MiB)", true},
    {"Inkora", 24, "Deselect", true},
    {"Inkora", 25, "Move the selection left", true},
    {"Inkora", 26, "Move the selection right", true},
    {"Inkora", 27, "Move the selection up", true},
    {"Inkora", 28, "Move the selection down", true},
    {"Inkora", 29, "Move the selection 10 pixels left", true},
    {"Inkora", 30, "Move the selection 10 pixels right", true},
    {"Inkora", 31, "Move the selection 10 pixels up", true},
    {"Inkora", 32, "Move the selection 10 pixels down", true},
    {"Inkora", 33, "All", true},
    {"Inkora", 34, "Select Directory", true},
    {"Inkora", 35, "PDF", true},
    {"Inkora", 45, "The first note to print (%1) comes after the last one (%2). Choose a range that runs from a note to the same or a later one.", true},
    {"Inkora", 46, "No printer is installed. Add a printer in the system's printer settings, then print again.", true},
    {"Inkora", 47, "Cannot print on %1: %2", true},
    {"Inkora", 48, "the printer cannot be used", true},
    {"Inkora", 49, "the print job could not be sent", true},
    // Recording a lecture.
    {"Inkora", 50, "Show or hide the camera picture", true},
    {"Inkora", 51, "The recording folder %1 does not exist and cannot be created: %2. Nothing is recorded.", true},
    {"Inkora", 52, "Recordings cannot be written into the folder %1. Choose another recording folder; nothing is recorded.", true},
    {"Inkora", 53, "The recording stopped: %1. What was recorded until then is kept in %2.", true},
    {"Inkora", 54, "The recording could not be saved as %1: %2", true},
    {"Inkora", 55, "Inkora Contents File", true},
    {"Inkora", 56, "Windows Media Video", true},
    // Why a note recording did not start.
    {"Inkora", 80, "The desktop's screen-sharing service did not answer, so the screen cannot be recorded. In a Wayland session, note recording needs xdg-desktop-portal and the portal of your desktop.", true},
    {"Inkora", 81, "Sharing the screen was declined, so nothing is recorded.", true},
    {"Inkora", 82, "The video file %1 cannot be written: %2", true},
    {"Inkora", 83, "The screen recorder is not completely installed: %1", true},
    {"Inkora", 84, "The screen recording could not start: %1", true},
    // The note list's captions, the splash, the command line and the reasons
    // a project cannot be opened.
    {"Inkora", 100, "Note%1", true},
    {"Inkora", 101, "Note %1", true},
    {"Inkora", 102, "The classroom whiteboard", true},
    {"Inkora", 103, "Cannot write %1: %2", true},
    {"Inkora", 104, "Cannot create the folder %1.", true},
    {"Inkora", 105, "Inkora 4: a classroom whiteboard and screen-annotation program. Without options the board starts full screen; a project file (*.ikp) given as the first argument is opened in it.", true},
    {"Inkora", 106, "Write every note of the project FILE as a picture.", true},
    {"Inkora", 107, "Format of --export-notes: png, jpg or bmp pictures, one per note, or pdf: every note on a landscape page of one file NAME.pdf (default png).", true},
    {"Inkora", 108, "Folder for the pictures of --export-notes (made when missing).", true},
    {"Inkora", 109, "Base name of the files: NAME001.png, NAME002.png, ... or NAME.pdf (default noname).", true},
    {"Inkora", 110, "Print a summary of the project FILE as JSON.", true},
    {"Inkora", 111, "A project to open on the board (*.ikp).", true},
    {"Inkora", 112, "Try 'inkora --help'.", true},
    {"Inkora", 113, "give either --export-notes or --info.", true},
    {"Inkora", 114, "the format must be png, jpg, bmp or pdf, not \"%1\".", true},
    {"Inkora", 115, "--export-notes needs --out DIR.", true},
    {"Inkora", 116, "the base name must be a file name without folders.", true},
    {"Inkora", 117, "Cannot create a work area in %1.", true},
    {"Inkora", 118, "%1: no such file.", true},
    {"Inkora", 119, "it is not a zip archive, or it is incomplete", true},
    {"Inkora", 120, "Show these options.", true},
    {"Inkora", 121, "the archive is damaged or incomplete", true},
    {"Inkora", 122, "cannot read the member \"%1\": %2", true},
    {"Inkora", 123, "the member \"%1\" is damaged", true},
    {"Inkora", 124, "the file is empty", true},
    {"Inkora", 125, "it has %1 members, more than the %2 allowed", true},
    {"Inkora", 126, "the member \"%1\" is refused: %2", true},
    {"Inkora", 127, "a name that cannot name a file", true},
    {"Inkora", 128, "a folder or path in its name", true},
    {"Inkora", 129, "a symbolic link", true},
    {"Inkora", 130, "not a plain file", true},
    {"Inkora", 131, "the member \"%1\" is encrypted or uses an unknown compression", true},
    {"Inkora", 132, "the member \"%1\" is larger than %2 bytes", true},
    {"Inkora", 133, "its members are larger than %1 bytes together", true},
    {"Inkora", 134, "cannot write \"%1\": %2", true},
    {"Inkora", 135, "the member \"%1\" is larger than it claims", true},
    {"Inkora", 136, "the member \"%1\" is shorter than it claims", true},
    {"Inkora", 137, "the file is larger than %1 bytes", true},
    {"Inkora", 138, "the stream holds more than %1 records of %2 bytes", true},
    {"Inkora", 139, "the note index lists no notes", true},
    {"Inkora", 140, "note %1 has the key \"%2\", not a bare file name", true},
    {"Inkora", 141, "note %1 has the key \"%2\" of an earlier note", true},
    {"Inkora", 142, "object %1 has ObjId %2; it must equal its position", true},
    {"Inkora", 143, "object %1 belongs to note %2, outside 1..%3", true},
    {"Inkora", 144, "object %1 (kind %2) has the board size %3 x %4, not positive", true},
    {"Inkora", 145, "erase event %1 names object %2, which does not exist", true},
    {"Inkora", 146, "note background %1 names the picture \"%2\", not a bare file name", true},
    {"Inkora", 147, "image %1 names the file \"%2\", not a bare file name", true},
    {"Inkora", 148, "sample %1 names object %2, which does not exist", true},
    {"Inkora", 149, "... and %1 more", true},
    {"Inkora", 150, "%1 picture made only of EMF+ records, which cannot be drawn", true},
    {"Inkora", 151, "Exit codes:", true},
    {"Inkora", 152, "0  done", true},
    {"Inkora", 153, "1  the project could not be read, or the pictures could not be written", true},
    {"Inkora", 154, "2  the arguments are wrong", true},
    {"Inkora", 155, "3  every note was written, but some pictures in the notes could not be drawn", true},
    {"Inkora", 156, "%1: record %2 carries the number %3; it must equal its position", true},
    {"Inkora", 157, "%1: record %2 names object %3, which does not exist", true},
    {"Inkora", 158, "%1: sample %2 belongs to detail record %3, which does not exist", true},
    {"Inkora", 159, "%1 holds %2 bytes, not %3", true},
    // Why a save, a picture or the board's private folders fail, and the
    // project file's name in the open and save dialogs.
    {"Inkora", 180, "no file name", true},
    {"Inkora", 181, "cannot read the folder %1: %2", true},
    {"Inkora", 182, "the file name \"%1\" cannot be stored in an archive", true},
    {"Inkora", 183, "it would be too large to open again: %1", true},
    {"Inkora", 184, "%1 files, more than %2", true},
    {"Inkora", 185, "\"%1\" holds %2 bytes, more than %3", true},
    {"Inkora", 186, "%1 bytes in all, more than %2", true},
    {"Inkora", 187, "%1: %2 records did not fit in the stream of at most %3", true},
    {"Inkora", 188, "%1: the note key \"%2\" holds a line break", true},
    {"Inkora", 189, "the format must be BMP, JPG or PNG", true},
    {"Inkora", 190, "there is no picture", true},
    {"Inkora", 191, "cannot start compressing", true},
    {"Inkora", 192, "The lock %1 cannot be made: permission denied.", true},
    {"Inkora", 193, "The lock %1 cannot be made.", true},
    {"Inkora", 194, "The socket %1 cannot be made: %2", true},
    {"Inkora", 195, "No private folder was named.", true},
    {"Inkora", 196, "The folder %1 could not be created: %2", true},
    {"Inkora", 197, "The folder %1 could not be read: %2", true},
    {"Inkora", 198, "The folder %1 could not be opened: %2", true},
    {"Inkora", 199, "The folder %1 could not be made private: %2", true},
    {"Inkora", 200, "%1 is a symbolic link, not a private folder; it is not used.", true},
    {"Inkora", 201, "%1 is not a folder; it is not used.", true},
    {"Inkora", 202, "%1 belongs to another user (uid %2); it is not used.", true},
    {"Inkora", 203, "Inkora Project File", true},
    {"Inkora", 210, "Inkora Player: plays a recorded lecture (*.ikt), its board replayed in step with its sound or video. Without options the player window opens the file given.", true},
    {"Inkora", 211, "A recorded lecture to play (*.ikt).", true},
    {"Inkora", 212, "Try 'inkora-player --help'.", true},
    {"Inkora", 213, "Writes the board as it is at this media time, in seconds, of IN.ikt to the picture OUT.png: --frame SECONDS IN.ikt OUT.png", true},
    {"Inkora", 214, "--frame needs the lecture and the picture: --frame SECONDS IN.ikt OUT.png", true},
    {"Inkora", 215, "Not a time in seconds: %1", true},
    {"Inkora", 216, "The picture %1 cannot be written.", true},
    {"Inkora", 217, "1  the lecture could not be read, or the picture or video could not be written", true},
    {"Inkora", 220, "Inkora Player", true},
    {"Inkora", 221, "File", true},
    {"Inkora", 222, "Open...", true},
    {"Inkora", 223, "Export as video...", true},
    {"Inkora", 224, "Quit", true},
    {"Inkora", 225, "View", true},
    {"Inkora", 226, "Full screen", true},
    {"Inkora", 227, "Camera picture in a corner", true},
    {"Inkora", 228, "Camera picture beside the board", true},
    {"Inkora", 229, "Notes list", true},
    {"Inkora", 230, "Playback", true},
    {"Inkora", 231, "Play", true},
    {"Inkora", 232, "Pause", true},
    {"Inkora", 233, "Speed", true},
    {"Inkora", 234, "Back 5 seconds", true},
    {"Inkora", 235, "Forward 5 seconds", true},
    {"Inkora", 236, "Back 30 seconds", true},
    {"Inkora", 237, "Forward 30 seconds", true},
    {"Inkora", 238, "Back to the start", true},
    {"Inkora", 239, "Volume", true},
    {"Inkora", 240, "Notes", true},
    {"Inkora", 241, "Note %1 (%2)", true},
    {"Inkora", 242, "Open a recorded lecture", true},
    {"Inkora", 243, "The lecture %1 cannot be opened: %2", true},
    {"Inkora", 244, "This lecture holds no sound or video: its board plays on its own.", true},
    {"Inkora", 245, "The sound or video of this lecture cannot be played: its board plays on its own.", true},
    {"Inkora", 246, "%1 records of the lecture could not be used and were skipped.", true},
    {"Inkora", 247, "Continued at %1, where you stopped last time (Home: from the start).", true},
    {"Inkora", 248, "Export as video", true},
    {"Inkora", 249, "WebM video (*.webm)", true},
    {"Inkora", 250, "Size of the video:", true},
    {"Inkora", 251, "Exporting the video %1...", true},
    {"Inkora", 252, "The video %1 is ready.", true},
    {"Inkora", 253, "The video could not be exported: %1", true},
    {"Inkora", 254, "The video export was cancelled.", true},
    {"Inkora", 255, "Elapsed and total time", true},
    {"Inkora", 256, "Playback speed", true},
    {"Inkora", 260, "Writes the lecture IN.ikt as the WebM video OUT.webm (VP9 picture, Opus sound) and shows its progress on standard output: --export-video IN.ikt OUT.webm", true},
    {"Inkora", 261, "The size of the exported video in pixels, WIDTHxHEIGHT: even numbers from 160x90 to 3840x2160 (1280x720 when not given).", true},
    {"Inkora", 262, "--export-video needs the lecture and the video: --export-video IN.ikt OUT.webm", true},
    {"Inkora", 263, "Not a video size: %1 (give WIDTHxHEIGHT, both even, from 160x90 to 3840x2160)", true},
    {"Inkora", 264, "Give either --frame or --export-video, not both.", true},
    {"Inkora", 265, "--size goes with --export-video only.", true},
    {"Inkora", 266, "The lecture holds no media file: the board is exported without sound.", true},
    {"Inkora", 267, "The media %1 of the lecture cannot be played (%2): the board is exported without sound.", true},
    {"Inkora", 268, "The media of the lecture has a problem: %1", true},
    {"Inkora", 269, "The video %1 cannot be written: %2", true},
    {"Inkora", 270, "The export was cancelled; no video was written.", true},
};

// One row of the locale table, mapping a Qt language and territory to an identifier. Several rows
// may share an identifier, as the Caribbean rows do with 9225, and all rows that share one also
// share their abbreviation.
struct TLocaleRow {
  QLocale::Language Language;
  QLocale::Territory Territory;  // AnyTerritory: the language's main identifier
  // The value SystemLangId returns and SelectLanguage, LangFileName, LangAbbrev and LangFont take.
  // English has two rows with 1033, UnitedStates and AnyTerritory, and both carry "ENU".
  TLangId Id;
  // LoadModule uses it as the extension of the catalogue file, in full and then cut to its first
  // two letters.
  const char* Abbrev;  // three-letter abbreviated language name
};

// Locales and their identifiers. A language's AnyTerritory row serves the
// territories it does not list; Chinese has none (see SystemLangId).
constexpr TLocaleRow kLocales[] = {
    {QLocale::English, QLocale::UnitedStates, 1033, "ENU"},
    {QLocale::English, QLocale::UnitedKingdom, 2057, "ENG"},
    {QLocale::English, QLocale::Australia, 3081, "ENA"},
    {QLocale::English, QLocale::Canada, 4105, "ENC"},
    {QLocale::English, QLocale::NewZealand, 5129, "ENZ"},
    {QLocale::English, QLocale::Ireland, 6153, "ENI"},
    {QLocale::English, QLocale::SouthAfrica, 7177, "ENS"},
    {QLocale::English, QLocale::Jamaica, 8201, "ENJ"},
    // The Caribbean has one identifier for its islands.
    {QLocale::English, QLocale::AntiguaAndBarbuda, 9225, "ENB"},
    {QLocale::English, QLocale::Anguilla, 9225, "ENB"},
    {QLocale::English, QLocale::Bahamas, 9225, "ENB"},
    {QLocale::English, QLocale::Barbados, 9225, "ENB"},
    {QLocale::English, QLocale::BritishVirginIslands, 9225, "ENB"},
    {QLocale::English, QLocale::CaymanIslands, 9225, "ENB"},
    {QLocale::English, QLocale::Dominica, 9225, "ENB"},
    {QLocale::English, QLocale::Grenada, 9225, "ENB"},
    {QLocale::English, QLocale::Montserrat, 9225, "ENB"},
    {QLocale::English, QLocale::SaintKittsAndNevis, 9225, "ENB"},
    {QLocale::English, QLocale::SaintLucia, 9225, "ENB"},
    {QLocale::English, QLocale::SaintVincentAndGrenadines, 9225, "ENB"},
    {QLocale::English, QLocale::TurksAndCaicosIslands, 9225, "ENB"},
    {QLocale::English, QLocale::Belize, 10249, "ENL"},
    {QLocale::English, QLocale::TrinidadAndTobago, 11273, "ENT"},
    {QLocale::English, QLocale::Zimbabwe, 12297, "ENW"},
    {QLocale::English, QLocale::Philippines, 13321, "ENP"},
    {QLocale::English, QLocale::India, 16393, "ENN"},
    {QLocale::English, QLocale::Malaysia, 17417, "ENM"},
    {QLocale::English, QLocale::Singapore, 18441, "ENE"},
    {QLocale::English, QLocale::AnyTerritory, 1033, "ENU"},

    {QLocale::French, QLocale::France, 1036, "FRA"},
    {QLocale::French, QLocale::Belgium, 2060, "FRB"},
    {QLocale::French, QLocale::Canada, 3084, "FRC"},
    {QLocale::French, QLocale::Switzerland, 4108, "FRS"},
    {QLocale::French, QLocale::Luxembourg, 5132, "FRL"},
    {QLocale::French, QLocale::Monaco, 6156, "FRM"},
    {QLocale::French, QLocale::AnyTerritory, 1036, "FRA"},

    {QLocale::Italian, QLocale::Italy, 1040, "ITA"},
    {QLocale::Italian, QLocale::Switzerland, 2064, "ITS"},
    {QLocale::Italian, QLocale::AnyTerritory, 1040, "ITA"},

    {QLocale::Japanese, QLocale::AnyTerritory, 1041, "JPN"},
    {QLocale::Korean, QLocale::AnyTerritory, 1042, "KOR"},

    {QLocale::Portuguese, QLocale::Brazil, 1046, "PTB"},
    {QLocale::Portuguese, QLocale::Portugal, 2070, "PTG"},
    {QLocale::Portuguese, QLocale::AnyTerritory, 2070, "PTG"},

    {QLocale::Chinese, QLocale::China, 2052, "CHS"},
    {QLocale::Chinese, QLocale::Singapore, 4100, "ZHI"},
    {QLocale::Chinese, QLocale::Taiwan, 1028, "CHT"},
    {QLocale::Chinese, QLocale::HongKong, 3076, "ZHH"},
    {QLocale::Chinese, QLocale::Macao, 5124, "ZHM"},

    // Languages without a language file of their own: English texts.
    {QLocale::German, QLocale::AnyTerritory, 1031, "DEU"},
    {QLocale::Spanish, QLocale::AnyTerritory, 3082, "ESN"},
    {QLocale::Dutch, QLocale::AnyTerritory, 1043, "NLD"},
    {QLocale::Russian, QLocale::AnyTerritory, 1049, "RUS"},
    {QLocale::Polish, QLocale::AnyTerritory, 1045, "PLK"},
    {QLocale::Swedish, QLocale::AnyTerritory, 1053, "SVE"},
    {QLocale::Danish, QLocale::AnyTerritory, 1030, "DAN"},
    {QLocale::NorwegianBokmal, QLocale::AnyTerritory, 1044, "NOR"},
    {QLocale::Finnish, QLocale::AnyTerritory, 1035, "FIN"},
    {QLocale::Czech, QLocale::AnyTerritory, 1029, "CSY"},
    {QLocale::Hungarian, QLocale::AnyTerritory, 1038, "HUN"},
    {QLocale::Greek, QLocale::AnyTerritory, 1032, "ELL"},
    {QLocale::Turkish, QLocale::AnyTerritory, 1055, "TRK"},
    {QLocale::Arabic, QLocale::AnyTerritory, 1025, "ARA"},
    {QLocale::Hebrew, QLocale::AnyTerritory, 1037, "HEB"},
    {QLocale::Thai, QLocale::AnyTerritory, 1054, "THA"},
    {QLocale::Vietnamese, QLocale::AnyTerritory, 1066, "VIT"},
    {QLocale::Ukrainian, QLocale::AnyTerritory, 1058, "UKR"},
};

// Linear search that needs both fields to match exactly and returns the first such row. The
// pointer points into the static table, so it stays valid for the whole run. Passing AnyTerritory
// matches only a language's fallback row, and an unmatched pair gives nullptr.
const TLocaleRow* FindLocale(QLocale::Language language, QLocale::Territory territory) {
  for (const TLocaleRow& row : kLocales)
    if (row.Language == language && row.Territory == territory) return &row;
  return nullptr;
}

// Compares a requested section name with a table section name, ignoring ASCII case, so "note list"
// matches "Note List".
bool SameSection(std::string_view a, const char* b) {
  const std::string_view bv(b);
  // The four-iterator form of std::equal also compares lengths, so "Hint" does not match "Hints"
  // and an empty name matches only an empty section.
  return std::equal(a.begin(), a.end(), bv.begin(), bv.end(), [](char x, char y) {
    // Only A to Z are folded. Other bytes, including UTF-8 bytes, must match exactly.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

// Index of an entry in kEntries, or -1. Keys are looked up through an index
// sorted by key, so a lookup is a binary search and one name comparison.
int IndexOf(std::string_view section, int key) {
  // Built once, on the first lookup. C++ makes this static's initialisation happen once even when
  // several threads call at the same time. It holds a (key, index) pair for each entry, sorted by
  // key and then by index, so entries that share a number across sections sit side by side in
  // table order. Key 1, for example, appears in "Common" and in "Inkora".
  static const std::vector<std::pair<int, int>> byKey = [] {
    std::vector<std::pair<int, int>> v;
    v.reserve(std::size(kEntries));
    // The index is the entry's position in kEntries, which is also its position in FTexts and
    // FInFile.
    for (int i = 0; i < int(std::size(kEntries)); ++i) v.emplace_back(kEntries[i].Key, i);
    std::sort(v.begin(), v.end());
    return v;
  }();
  // Every real index is 0 or more, so the pair (key, -1) sorts just before the first pair with
  // that key, and lower_bound lands exactly there. For key 200 the search reaches the "Add
  // Gallery" entry first and the "Inkora" entry next.
  auto it = std::lower_bound(byKey.begin(), byKey.end(), std::pair<int, int>(key, -1));
  // Walks only the pairs with this key and returns the first one whose section matches, so the
  // cost is one binary search plus a comparison for each section that uses the number.
  for (; it != byKey.end() && it->first == key; ++it)
    if (SameSection(section, kEntries[it->second].Section)) return it->second;
  // An unknown key, or a known key under another section, gives -1. Text then returns the empty
  // string and InFile returns false.
  return -1;
}

// A catalogue is a few hundred kilobytes; anything far larger is not one.
constexpr qint64 kMaxModuleSize = 16 * 1024 * 1024;

}  // namespace

// A view over the static table, valid for the whole run. Its order is the index order used by
// FTexts and FInFile.
std::span<const TLangEntry> LangEntries() { return kEntries; }

// Tries four steps in order: an exact language and territory row, the Chinese script rule, the
// language's AnyTerritory row, and finally kLangEnglishUS.
TLangId SystemLangId(const QLocale& locale) {
  const QLocale::Language language = locale.language();
  const QLocale::Territory territory = locale.territory();
  // Example: English in India finds its own row and gives 16393, and French in Canada gives 3084.
  if (const TLocaleRow* row = FindLocale(language, territory)) return row->Id;
  // Chinese of other territories: the script tells simplified from traditional.
  if (language == QLocale::Chinese)
    return locale.script() == QLocale::TraditionalHanScript ? 1028 : 2052;
  // Example: German in Austria has no exact row, so its AnyTerritory row gives 1031. English in an
  // unlisted territory gives 1033.
  if (const TLocaleRow* row = FindLocale(language, QLocale::AnyTerritory)) return row->Id;
  // Languages missing from the table, such as Hindi, end here.
  return kLangEnglishUS;
}

// Several identifiers share one .lng file, so every French territory reads French.lng. Only 2052
// and 4100 reach Chinese_Sim.lng. The traditional Chinese identifiers 1028, 3076 and 5124 are not
// listed and so fall to English.lng.
QString LangFileName(TLangId id) {
  switch (id) {
    case 1036: case 2060: case 3084: case 4108: case 5132: case 6156:
      return QStringLiteral("French.lng");
    case 1040: case 2064:
      return QStringLiteral("Italian.lng");
    case 1041:
      return QStringLiteral("Japanese.lng");
    case 1042:
      return QStringLiteral("Korean.lng");
    case 1046: case 2070:
      return QStringLiteral("Portuguese.lng");
    case 2052: case 4100:
      return QStringLiteral("Chinese_Sim.lng");
    // German, Spanish and the other rows marked as having no language file of their own land here
    // too.
    default:  // the English identifiers and every other language
      return QStringLiteral("English.lng");
  }
}

// Returns the abbreviation of the first row with this identifier, for example "FRC" for 3084. An
// identifier that no row carries gives an empty string, and LoadModule then fails at once.
QString LangAbbrev(TLangId id) {
  for (const TLocaleRow& row : kLocales)
    if (row.Id == id) return QString::fromLatin1(row.Abbrev);
  return {};
}

// Picks a font family, a size and a third value for the identifier. All French, Italian and
// Portuguese identifiers get Tahoma 8 with 1, Japanese gets MS UI Gothic 9 with 128, and
// simplified Chinese gets simsun 9 with 1.
TLangFont LangFont(TLangId id) {
  switch (id) {
    case 1036: case 1040: case 1046: case 2060: case 2064:
    case 2070: case 3084: case 4108: case 5132: case 6156:
      return {QStringLiteral("Tahoma"), 8, 1};
    case 1041:
      return {QStringLiteral("MS UI Gothic"), 9, 128};
    case 2052: case 4100:
      return {QStringLiteral("simsun"), 9, 1};
    // Korean and the traditional Chinese identifiers also fall here, so they get the same font as
    // English.
    default:  // English, Korean and the rest
      return {QStringLiteral("Tahoma"), 8, 0};
  }
}

// Sizes both vectors to the entry count once. Indices from IndexOf therefore always fit, and the
// vectors are never resized afterwards. FInFile starts all false.
TLang::TLang() : FTexts(std::size(kEntries)), FInFile(std::size(kEntries), false) {
  // Texts start as the English defaults, so Text answers sensibly even before any SelectLanguage
  // call.
  for (size_t i = 0; i < std::size(kEntries); ++i) FTexts[i] = QString::fromUtf8(kEntries[i].Default);
}

// Runs DropModule, so a loaded catalogue is released together with the object.
TLang::~TLang() { DropModule(); }

// Sets the program path that ProgramFile reports. LanguageDir and LoadModule then look beside this
// path instead of the running executable. An empty path brings back the default.
void TLang::SetProgramFile(const QString& path) { FProgramFile = path; }

// A path set through SetProgramFile wins over the running executable's path.
QString TLang::ProgramFile() const {
  if (!FProgramFile.isEmpty()) return FProgramFile;
  // Without a QCoreApplication the executable path is not asked for. The empty result makes
  // LanguageDir empty and LoadModule fail.
  return QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
}

// Example: for /opt/inkora/inkora this gives /opt/inkora/Language. An empty program path gives an
// empty folder, and LoadStrings then reads no file.
QString TLang::LanguageDir() const {
  const QString program = ProgramFile();
  if (program.isEmpty()) return {};
  return QFileInfo(program).absolutePath() + QStringLiteral("/Language");
}

// Returns the identifier actually used. If no catalogue exists for the requested identifier, both
// the catalogue and the .lng file switch to kLangEnglishUS. Example: asking for 1036 with neither
// inkora.FRA nor inkora.FR present reads LangFileName(kLangEnglishUS), not French.lng, even when
// French.lng exists.
TLangId TLang::SelectLanguage(TLangId id) {
  // Dropped first so that at most one translator is installed, and so that FModuleData is free for
  // the new catalogue before LoadModule reuses it.
  DropModule();
  if (!LoadModule(id) && id != kLangEnglishUS) {
    id = kLangEnglishUS;
    // The result is not checked. If no English catalogue exists either, the texts are still read
    // for kLangEnglishUS and no translator is installed.
    LoadModule(id);
  }
  LoadStrings(id);
  return id;
}

// Rewrites every entry, so no text from an earlier language survives. Each entry is looked up in
// the INI file under its section name as written in the table, with its number in decimal as the
// key, for example section Menu, key 8061. Returns whether the file was read. FLangId is set
// either way.
bool TLang::LoadStrings(TLangId id) {
  const QString dir = LanguageDir();
  TIniFile ini;
  // Counts as loaded only when a language folder exists and TIniFile reports Loaded. A missing or
  // unreadable file leaves every entry at its English default.
  const bool loaded =
      !dir.isEmpty() && ini.Load(dir + u'/' + LangFileName(id)) == TIniFile::TLoadResult::Loaded;
  for (size_t i = 0; i < std::size(kEntries); ++i) {
    const TLangEntry& e = kEntries[i];
    const QString section = QString::fromLatin1(e.Section);
    const QString key = QString::number(e.Key);
    // True only when the file was read and holds this exact section and key. InFile reports this
    // later.
    FInFile[i] = loaded && ini.ValueExists(section, key);
    // A value found in the file replaces the default. Otherwise the entry goes back to its English
    // default, even if an earlier language had set it.
    FTexts[i] = FInFile[i] ? ini.ReadString(section, key, QString()) : QString::fromUtf8(e.Default);
  }
  FLangId = id;
  return loaded;
}

// Returns a reference into FTexts. FTexts never changes size, so the reference stays valid, but
// its contents change when SelectLanguage loads another language. An unknown section and key pair
// gives a reference to a shared empty string.
const QString& TLang::Text(std::string_view section, int key) const {
  // Static so that the reference returned for an unknown pair outlives the call.
  static const QString empty;
  const int i = IndexOf(section, key);
  return i < 0 ? empty : FTexts[size_t(i)];
}

// Tells a text that came from the language file apart from an English fallback. An unknown pair
// also gives false.
bool TLang::InFile(std::string_view section, int key) const {
  const int i = IndexOf(section, key);
  return i >= 0 && FInFile[size_t(i)];
}

// The module is the program's file name with its extension replaced by the
// abbreviated language name ("inkora.FRC"), else by its first two letters
// ("inkora.FR"). It is found when it is a readable Qt catalogue; installing it
// sends every widget a LanguageChange event so that forms can retranslate.
bool TLang::LoadModule(TLangId id) {
  // No abbreviation, for an identifier outside the locale table, or no program path ends the
  // search before any file is touched.
  const QString abbrev = LangAbbrev(id);
  const QString program = ProgramFile();
  if (abbrev.isEmpty() || program.isEmpty()) return false;
  const QFileInfo programInfo(program);
  const QString dir = programInfo.absolutePath();
  // completeBaseName drops only the last extension. Example: /opt/inkora/inkora.bin with
  // identifier 3084 tries /opt/inkora/inkora.FRC and then /opt/inkora/inkora.FR.
  const QString stem = dir + u'/' + programInfo.completeBaseName() + u'.';
  // The full abbreviation is tried before the two-letter one, so a territory-specific catalogue
  // wins over a language-wide one.
  for (const QString& name : {abbrev, abbrev.left(2)}) {
    const QString path = stem + name;
    const QFileInfo info(path);
    // Folders, missing paths and oversized files are skipped before anything is read.
    if (!info.isFile() || info.size() > kMaxModuleSize) continue;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) continue;
    // Reading at most one byte over the limit lets the next check catch a file that grew after the
    // size test.
    FModuleData = file.read(kMaxModuleSize + 1);
    // A read error or an overlong read moves on to the next candidate. Any partial bytes left in
    // FModuleData are overwritten there or cleared after the loop.
    if (file.error() != QFileDevice::NoError || FModuleData.size() > kMaxModuleSize) continue;
    // The translator stays in this local owner until it loads. A failed candidate is destroyed
    // here, and the member never holds one that did not load.
    auto translator = std::make_unique<QTranslator>();
    // Qt's load from memory does not copy the data, so the bytes must outlive the translator. That
    // is why they sit in the member FModuleData, and why DropModule resets the translator before
    // clearing them. The int cast cannot overflow because the size is at most 16 MiB.
    if (!translator->load(reinterpret_cast<const uchar*>(FModuleData.constData()),
                          int(FModuleData.size()), dir))
      continue;
    // Ownership moves to the member only after a successful load, and FModuleFile records which
    // candidate won.
    FTranslator = std::move(translator);
    FModuleFile = path;
    // Without an application object the catalogue is loaded but not installed, so Qt's tr lookups
    // do not use it.
    if (QCoreApplication::instance()) QCoreApplication::installTranslator(FTranslator.get());
    return true;
  }
  // Reached only when every candidate failed, so no stale catalogue bytes are kept.
  FModuleData.clear();
  return false;
}

// Also safe to call when nothing is loaded. SelectLanguage and the destructor both call it.
void TLang::DropModule() {
  FTranslator.reset();  // a destroyed translator leaves the application by itself
  // Cleared only after the translator is gone, because the translator reads its strings straight
  // from these bytes.
  FModuleData.clear();
  // FModuleFile names a catalogue only while one is loaded.
  FModuleFile.clear();
}

// Returns the one shared TLang. It is built on first call with the English defaults, and its
// destructor runs at program exit and drops any loaded catalogue.
TLang& Lang() {
  // C++ makes this static's initialisation happen once, even if threads reach the first call
  // together.
  static TLang lang;
  return lang;
}

}  // namespace inkora

// Named keys of the string table: every text the code looks up has a constant
// here, named after its meaning, so a call reads Str(kHintPenThickness) and no
// call site carries a bare section and number.
//
// Names: k + the section's prefix + what the text says or is for.
//   Common → kCommon     Messages → kMsg      Menu → kMenu        Hint → kHint
//   Popup → kPopup       Print → kPrint       Save Note → kSaveNote
//   Note List → kNoteList                     Progress → kProgress
//   SelRecType → kSelRecType
//   Inkora (the program's own texts) → kInkora
//
// One line per key in INKORA_TEXT_KEYS gives the constant and its entry in
// kTextKeyNames, which the string table's tests walk to prove that every name
// names an entry of LangEntries() and of the English language file. A new
// text: its entry in uLang.cpp and the language files, then one line here.
#pragma once

#include <string_view>

namespace inkora {

// A text of the string table: its section and decimal key. An empty key (Key 0)
// stands for "no text".
struct TTextKey {
  // A string_view over the literal from the key list, which keeps every constant constexpr. It
  // compares by characters, so two separate "Common" literals are equal. The comparison is
  // case-sensitive, whereas Lang().Text matches section names case-insensitively, so two keys that
  // differ only in case are unequal here but find the same entry.
  std::string_view Section;
  // Defaults to 0, so a value-initialised TTextKey{} is the "no text" key. No row of
  // INKORA_TEXT_KEYS uses 0. Numbers are unique only within a section: kCommonOk is ("Common", 1)
  // and kInkoraProjectCannotBeOpened is ("Inkora", 1), so a lookup always needs both parts.
  // Numbers need not be contiguous or ascending: "Menu" has 807 with sub-entries 8071 to 8074, and
  // the "Note List" rows (500) come after "SelRecType" (1700).
  int Key = 0;

  // Tests Key alone, so the section plays no part: ("Hint", 0) is false and TTextKey{} is false,
  // while kCommonOk is true. Because the operator is explicit, a key works in an if or with ! but
  // never converts to an int or mixes into arithmetic. It is constexpr, so the test can also run
  // in static_assert and other constant expressions over the named keys.
  constexpr explicit operator bool() const { return Key != 0; }
  // The defaulted comparison checks Section by character content, then Key, so equality means the
  // same entry only as far as section spelling and case agree. Keys with the same number in
  // different sections are unequal: kCommonOk != kInkoraProjectCannotBeOpened, although both have
  // Key 1. Being a constexpr friend, it can compare constants at compile time and is found by
  // argument-dependent lookup on TTextKey operands.
  friend constexpr bool operator==(const TTextKey&, const TTextKey&) = default;
};

// X(name, section, key)
// clang-format off
#define INKORA_TEXT_KEYS(X) \
  X(kCommonOk, "Common", 1) \
  X(kCommonCancel, "Common", 2) \
  X(kCommonClose, "Common", 4) \
  X(kMsgUnableToRecord, "Messages", 100) \
  X(kMsgDualModeRecording, "Messages", 101) \
  X(kMsgInstallScreenEncoder, "Messages", 102) \
  X(kMsgSaveChanges, "Messages", 103) \
  X(kMsgWantToPlay, "Messages", 104) \
  X(kMsgOverwrite, "Messages", 105) \
  X(kMsgNameAndFolderMissing, "Messages", 110) \
  X(kMsgCreateMissingFolder, "Messages", 111) \
  X(kMsgCannotCreateFolder, "Messages", 112) \
  X(kMsgRecordPresentation, "Messages", 120) \
  X(kMsgDeleteAll, "Messages", 121) \
  X(kMsgDeleteSelectedNote, "Messages", 122) \
  X(kMsgNoNoteSelected, "Messages", 123) \
  X(kMsgZoomInLimit, "Messages", 126) \
  X(kMsgDeleteAllNotes, "Messages", 131) \
  X(kMsgExpandedDisplay, "Messages", 133) \
  X(kMsgVideoDeviceProblem, "Messages", 137) \
  X(kMsgStartAudioRecording, "Messages", 138) \
  X(kMsgCannotStartRecording, "Messages", 139) \
  X(kMsgStartVideoRecording, "Messages", 140) \
  X(kMsgNoAudioDevice, "Messages", 141) \
  X(kMsgNoVideoDevice, "Messages", 142) \
  X(kMsgZoomOutLimit, "Messages", 143) \
  X(kMsgReorderNotes, "Messages", 146) \
  X(kMsgSoundCardFailure, "Messages", 147) \
  X(kMsgMicrophoneFailure, "Messages", 148) \
  X(kMsgImageSetAsBackground, "Messages", 152) \
  X(kSelRecTypeTitle, "SelRecType", 1700) \
  X(kSelRecTypeAudio, "SelRecType", 1701) \
  X(kSelRecTypeVideo, "SelRecType", 1702) \
  X(kSelRecTypeScreen, "SelRecType", 1703) \
  X(kNoteListTitle, "Note List", 500) \
  X(kNoteListDelete, "Note List", 501) \
  X(kPrintTitle, "Print", 600) \
  X(kPrintGroup, "Print", 601) \
  X(kPrintPrinter, "Print", 602) \
  X(kPrintCurrentNote, "Print", 603) \
  X(kPrintAll, "Print", 604) \
  X(kPrintSelectNotes, "Print", 605) \
  X(kSaveNoteTitle, "Save Note", 700) \
  X(kSaveNoteFolder, "Save Note", 701) \
  X(kSaveNoteFileName, "Save Note", 702) \
  X(kSaveNoteFormat, "Save Note", 703) \
  X(kSaveNoteBmp, "Save Note", 704) \
  X(kSaveNotePng, "Save Note", 705) \
  X(kSaveNoteJpg, "Save Note", 706) \
  X(kSaveNoteSelectNotes, "Save Note", 707) \
  X(kSaveNoteCurrentNote, "Save Note", 708) \
  X(kSaveNoteAll, "Save Note", 709) \
  X(kMenuNew, "Menu", 800) \
  X(kMenuOpen, "Menu", 801) \
  X(kMenuSave, "Menu", 802) \
  X(kMenuSaveAs, "Menu", 803) \
  X(kMenuSaveNote, "Menu", 804) \
  X(kMenuPrintNote, "Menu", 805) \
  X(kMenuToolbarPosition, "Menu", 807) \
  X(kMenuLeft, "Menu", 8071) \
  X(kMenuRight, "Menu", 8072) \
  X(kMenuTop, "Menu", 8073) \
  X(kMenuBottom, "Menu", 8074) \
  X(kMenuClose, "Menu", 811) \
  X(kHintNewNote, "Hint", 901) \
  X(kHintBlack, "Hint", 905) \
  X(kHintMaroon, "Hint", 906) \
  X(kHintGreen, "Hint", 907) \
  X(kHintOlive, "Hint", 908) \
  X(kHintNavy, "Hint", 909) \
  X(kHintPurple, "Hint", 910) \
  X(kHintTeal, "Hint", 911) \
  X(kHintGray, "Hint", 912) \
  X(kHintSilver, "Hint", 913) \
  X(kHintRed, "Hint", 914) \
  X(kHintLime, "Hint", 915) \
  X(kHintYellow, "Hint", 916) \
  X(kHintBlue, "Hint", 917) \
  X(kHintFuchsia, "Hint", 918) \
  X(kHintAqua, "Hint", 919) \
  X(kHintWhite, "Hint", 920) \
  X(kHintPenThickness, "Hint", 921) \
  X(kHintTransparentMode, "Hint", 922) \
  X(kHintPen, "Hint", 923) \
  X(kHintLine, "Hint", 924) \
  X(kHintEmptyRectangle, "Hint", 925) \
  X(kHintFilledRectangle, "Hint", 926) \
  X(kHintEmptyCircle, "Hint", 927) \
  X(kHintFilledCircle, "Hint", 928) \
  X(kHintDoubleArrow, "Hint", 929) \
  X(kHintSingleArrow, "Hint", 930) \
  X(kHintEraseAll, "Hint", 931) \
  X(kHintEraseObject, "Hint", 932) \
  X(kHintEraseRegion, "Hint", 933) \
  X(kHintPreviousNote, "Hint", 934) \
  X(kHintNextNote, "Hint", 935) \
  X(kHintSelectObject, "Hint", 936) \
  X(kHintNoteList, "Hint", 937) \
  X(kHintRecording, "Hint", 938) \
  X(kHintStop, "Hint", 940) \
  X(kHintMagnifier, "Hint", 941) \
  X(kHintZoom100, "Hint", 942) \
  X(kHintZoom200, "Hint", 943) \
  X(kHintZoom300, "Hint", 944) \
  X(kHintZoom400, "Hint", 945) \
  X(kHintBlackboard, "Hint", 946) \
  X(kHintMusicNote, "Hint", 947) \
  X(kHintEnglishNote, "Hint", 948) \
  X(kHintManuscriptNote, "Hint", 949) \
  X(kHintGraphNote, "Hint", 950) \
  X(kHintZoomRegion, "Hint", 952) \
  X(kHintAutoPenColor, "Hint", 953) \
  X(kHintZoomIn, "Hint", 955) \
  X(kHintZoomOut, "Hint", 956) \
  X(kHintImportImage, "Hint", 957) \
  X(kHintBrushPen, "Hint", 959) \
  X(kHintExtendedNote, "Hint", 960) \
  X(kHintPenColor, "Hint", 963) \
  X(kHintCannotExpandNote, "Hint", 964) \
  X(kProgressTitle, "Progress", 1100) \
  X(kProgressUpdating, "Progress", 1101) \
  X(kProgressSaveFile, "Progress", 1103) \
  X(kProgressOpenFile, "Progress", 1104) \
  X(kPopupCut, "Popup", 1300) \
  X(kPopupCopy, "Popup", 1301) \
  X(kPopupPaste, "Popup", 1302) \
  X(kPopupDelete, "Popup", 1303) \
  X(kPopupSelectAll, "Popup", 1304) \
  X(kPopupBringToFront, "Popup", 1305) \
  X(kPopupSendToBack, "Popup", 1306) \
  X(kPopupBringForward, "Popup", 1307) \
  X(kPopupSendBackward, "Popup", 1308) \
  X(kPopupResetShape, "Popup", 1309) \
  X(kInkoraProjectCannotBeOpened, "Inkora", 1) \
  X(kInkoraCannotReadPaper, "Inkora", 2) \
  X(kInkoraCannotSave, "Inkora", 3) \
  X(kInkoraCannotOpen, "Inkora", 4) \
  X(kInkoraNoteReason, "Inkora", 5) \
  X(kInkoraCannotWriteNotePicture, "Inkora", 6) \
  X(kInkoraCannotReadPicture, "Inkora", 7) \
  X(kInkoraCannotCopyPicture, "Inkora", 8) \
  X(kInkoraNoWorkAreaToSave, "Inkora", 9) \
  X(kInkoraNoWorkAreaToOpen, "Inkora", 10) \
  X(kInkoraWorkAreaInUse, "Inkora", 11) \
  X(kInkoraNotePictureMissing, "Inkora", 12) \
  X(kInkoraPictureNameTooLong, "Inkora", 13) \
  X(kInkoraPictureDamaged, "Inkora", 15) \
  X(kInkoraPictureTooLarge, "Inkora", 16) \
  X(kInkoraPictureTooComplex, "Inkora", 17) \
  X(kInkoraPictureHasNoSize, "Inkora", 18) \
  X(kInkoraCannotStartConverter, "Inkora", 19) \
  X(kInkoraFileNotFound, "Inkora", 20) \
  X(kInkoraNotRegularFile, "Inkora", 21) \
  X(kInkoraCannotReadFile, "Inkora", 22) \
  X(kInkoraPictureFileTooLarge, "Inkora", 23) \
  X(kInkoraDeselect, "Inkora", 24) \
  X(kInkoraMoveLeft, "Inkora", 25) \
  X(kInkoraMoveRight, "Inkora", 26) \
  X(kInkoraMoveUp, "Inkora", 27) \
  X(kInkoraMoveDown, "Inkora", 28) \
  X(kInkoraMoveLeftFar, "Inkora", 29) \
  X(kInkoraMoveRightFar, "Inkora", 30) \
  X(kInkoraMoveUpFar, "Inkora", 31) \
  X(kInkoraMoveDownFar, "Inkora", 32) \
  X(kInkoraFilterAll, "Inkora", 33) \
  X(kInkoraSelectDirectory, "Inkora", 34) \
  X(kInkoraPdf, "Inkora", 35) \
  X(kInkoraPrintRangeReversed, "Inkora", 45) \
  X(kInkoraNoPrinter, "Inkora", 46) \
  X(kInkoraCannotPrint, "Inkora", 47) \
  X(kInkoraPrinterUnusable, "Inkora", 48) \
  X(kInkoraPrintJobNotSent, "Inkora", 49) \
  X(kInkoraViewVideoHint, "Inkora", 50) \
  X(kInkoraRecFolderNotCreated, "Inkora", 51) \
  X(kInkoraRecFolderNotWritable, "Inkora", 52) \
  X(kInkoraRecordingBroke, "Inkora", 53) \
  X(kInkoraRecordingNotSaved, "Inkora", 54) \
  X(kInkoraContentsFileFilter, "Inkora", 55) \
  X(kInkoraScreenVideoFilter, "Inkora", 56) \
  X(kInkoraNoScreenCastPortal, "Inkora", 80) \
  X(kInkoraScreenShareDeclined, "Inkora", 81) \
  X(kInkoraScreenVideoNotWritable, "Inkora", 82) \
  X(kInkoraScreenRecorderIncomplete, "Inkora", 83) \
  X(kInkoraScreenRecordingFailed, "Inkora", 84) \
  X(kInkoraNoteCaption, "Inkora", 100) \
  X(kInkoraNoteCaptionAfterDeletion, "Inkora", 101) \
  X(kInkoraSplashSubtitle, "Inkora", 102) \
  X(kInkoraCannotWrite, "Inkora", 103) \
  X(kInkoraCannotCreateFolder, "Inkora", 104) \
  X(kInkoraCliDescription, "Inkora", 105) \
  X(kInkoraCliExportNotes, "Inkora", 106) \
  X(kInkoraCliFormat, "Inkora", 107) \
  X(kInkoraCliOut, "Inkora", 108) \
  X(kInkoraCliBase, "Inkora", 109) \
  X(kInkoraCliInfo, "Inkora", 110) \
  X(kInkoraCliFile, "Inkora", 111) \
  X(kInkoraCliTryHelp, "Inkora", 112) \
  X(kInkoraCliExportOrInfo, "Inkora", 113) \
  X(kInkoraCliBadFormat, "Inkora", 114) \
  X(kInkoraCliExportNeedsOut, "Inkora", 115) \
  X(kInkoraCliBadBaseName, "Inkora", 116) \
  X(kInkoraCannotCreateWorkArea, "Inkora", 117) \
  X(kInkoraNoSuchFile, "Inkora", 118) \
  X(kInkoraNotZip, "Inkora", 119) \
  X(kInkoraCliHelp, "Inkora", 120) \
  X(kInkoraArchiveDamaged, "Inkora", 121) \
  X(kInkoraCannotReadMember, "Inkora", 122) \
  X(kInkoraMemberDamaged, "Inkora", 123) \
  X(kInkoraFileEmpty, "Inkora", 124) \
  X(kInkoraTooManyMembers, "Inkora", 125) \
  X(kInkoraMemberRefused, "Inkora", 126) \
  X(kInkoraRefusedBadName, "Inkora", 127) \
  X(kInkoraRefusedPath, "Inkora", 128) \
  X(kInkoraRefusedSymlink, "Inkora", 129) \
  X(kInkoraNotPlainFile, "Inkora", 130) \
  X(kInkoraMemberEncrypted, "Inkora", 131) \
  X(kInkoraMemberTooLarge, "Inkora", 132) \
  X(kInkoraMembersTooLarge, "Inkora", 133) \
  X(kInkoraCannotExtract, "Inkora", 134) \
  X(kInkoraMemberLongerThanClaimed, "Inkora", 135) \
  X(kInkoraMemberShorterThanClaimed, "Inkora", 136) \
  X(kInkoraFileTooLarge, "Inkora", 137) \
  X(kInkoraTooManyRecords, "Inkora", 138) \
  X(kInkoraNoNotes, "Inkora", 139) \
  X(kInkoraNoteKeyNotFileName, "Inkora", 140) \
  X(kInkoraNoteKeyRepeated, "Inkora", 141) \
  X(kInkoraObjIdOutOfPlace, "Inkora", 142) \
  X(kInkoraObjectNoteOutOfRange, "Inkora", 143) \
  X(kInkoraObjectBoardSizeNotPositive, "Inkora", 144) \
  X(kInkoraEraseOfMissingObject, "Inkora", 145) \
  X(kInkoraBackgroundNotFileName, "Inkora", 146) \
  X(kInkoraImageNotFileName, "Inkora", 147) \
  X(kInkoraSampleOfMissingObject, "Inkora", 148) \
  X(kInkoraAndMore, "Inkora", 149) \
  X(kInkoraPictureOnlyEmfPlus, "Inkora", 150) \
  X(kInkoraCliExitCodes, "Inkora", 151) \
  X(kInkoraCliExitDone, "Inkora", 152) \
  X(kInkoraCliExitUnreadable, "Inkora", 153) \
  X(kInkoraCliExitBadArguments, "Inkora", 154) \
  X(kInkoraCliExitPicturesNotDrawn, "Inkora", 155) \
  X(kInkoraRecordOutOfPlace, "Inkora", 156) \
  X(kInkoraRecordOfMissingObject, "Inkora", 157) \
  X(kInkoraSampleOfMissingDetail, "Inkora", 158) \
  X(kInkoraWrongBlockSize, "Inkora", 159) \
  X(kInkoraNoFileName, "Inkora", 180) \
  X(kInkoraCannotReadFolder, "Inkora", 181) \
  X(kInkoraNameNotStorable, "Inkora", 182) \
  X(kInkoraTooLargeToOpenAgain, "Inkora", 183) \
  X(kInkoraTooManyFiles, "Inkora", 184) \
  X(kInkoraFileHoldsTooMuch, "Inkora", 185) \
  X(kInkoraTooManyBytes, "Inkora", 186) \
  X(kInkoraRecordsDidNotFit, "Inkora", 187) \
  X(kInkoraNoteKeyLineBreak, "Inkora", 188) \
  X(kInkoraFormatNotBmpJpgPng, "Inkora", 189) \
  X(kInkoraNoPicture, "Inkora", 190) \
  X(kInkoraCannotStartCompressing, "Inkora", 191) \
  X(kInkoraLockPermissionDenied, "Inkora", 192) \
  X(kInkoraLockNotMade, "Inkora", 193) \
  X(kInkoraSocketNotMade, "Inkora", 194) \
  X(kInkoraNoPrivateFolder, "Inkora", 195) \
  X(kInkoraFolderNotCreated, "Inkora", 196) \
  X(kInkoraFolderNotRead, "Inkora", 197) \
  X(kInkoraFolderNotOpened, "Inkora", 198) \
  X(kInkoraFolderNotPrivate, "Inkora", 199) \
  X(kInkoraFolderIsSymlink, "Inkora", 200) \
  X(kInkoraNotAFolder, "Inkora", 201) \
  X(kInkoraFolderOfAnotherUser, "Inkora", 202) \
  X(kInkoraProjectFileFilter, "Inkora", 203) \
  X(kInkoraPlayerCliDescription, "Inkora", 210) \
  X(kInkoraPlayerCliFile, "Inkora", 211) \
  X(kInkoraPlayerCliTryHelp, "Inkora", 212) \
  X(kInkoraPlayerCliFrame, "Inkora", 213) \
  X(kInkoraPlayerCliFrameNeedsFiles, "Inkora", 214) \
  X(kInkoraPlayerCliBadSeconds, "Inkora", 215) \
  X(kInkoraPlayerCliCannotWrite, "Inkora", 216) \
  X(kInkoraPlayerCliExitUnreadable, "Inkora", 217) \
  X(kInkoraPlayerTitle, "Inkora", 220) \
  X(kInkoraPlayerMenuFile, "Inkora", 221) \
  X(kInkoraPlayerOpen, "Inkora", 222) \
  X(kInkoraPlayerExportVideo, "Inkora", 223) \
  X(kInkoraPlayerQuit, "Inkora", 224) \
  X(kInkoraPlayerMenuView, "Inkora", 225) \
  X(kInkoraPlayerFullScreen, "Inkora", 226) \
  X(kInkoraPlayerVideoCorner, "Inkora", 227) \
  X(kInkoraPlayerVideoBeside, "Inkora", 228) \
  X(kInkoraPlayerNotesList, "Inkora", 229) \
  X(kInkoraPlayerMenuPlayback, "Inkora", 230) \
  X(kInkoraPlayerPlay, "Inkora", 231) \
  X(kInkoraPlayerPause, "Inkora", 232) \
  X(kInkoraPlayerSpeed, "Inkora", 233) \
  X(kInkoraPlayerBack5, "Inkora", 234) \
  X(kInkoraPlayerForward5, "Inkora", 235) \
  X(kInkoraPlayerBack30, "Inkora", 236) \
  X(kInkoraPlayerForward30, "Inkora", 237) \
  X(kInkoraPlayerToStart, "Inkora", 238) \
  X(kInkoraPlayerVolume, "Inkora", 239) \
  X(kInkoraPlayerNotesTitle, "Inkora", 240) \
  X(kInkoraPlayerNoteAt, "Inkora", 241) \
  X(kInkoraPlayerOpenTitle, "Inkora", 242) \
  X(kInkoraPlayerCannotOpen, "Inkora", 243) \
  X(kInkoraPlayerNoMedia, "Inkora", 244) \
  X(kInkoraPlayerMediaUnplayable, "Inkora", 245) \
  X(kInkoraPlayerSkippedRecords, "Inkora", 246) \
  X(kInkoraPlayerContinued, "Inkora", 247) \
  X(kInkoraPlayerExportTitle, "Inkora", 248) \
  X(kInkoraPlayerWebmFilter, "Inkora", 249) \
  X(kInkoraPlayerVideoSize, "Inkora", 250) \
  X(kInkoraPlayerExporting, "Inkora", 251) \
  X(kInkoraPlayerExportDone, "Inkora", 252) \
  X(kInkoraPlayerExportFailed, "Inkora", 253) \
  X(kInkoraPlayerExportCancelled, "Inkora", 254) \
  X(kInkoraPlayerTimeHint, "Inkora", 255) \
  X(kInkoraPlayerSpeedHint, "Inkora", 256) \
  X(kInkoraPlayerCliExportVideo, "Inkora", 260) \
  X(kInkoraPlayerCliSize, "Inkora", 261) \
  X(kInkoraPlayerCliExportNeedsFiles, "Inkora", 262) \
  X(kInkoraPlayerCliBadSize, "Inkora", 263) \
  X(kInkoraPlayerCliOneTask, "Inkora", 264) \
  X(kInkoraPlayerCliSizeWithoutExport, "Inkora", 265) \
  X(kInkoraExportNoMedia, "Inkora", 266) \
  X(kInkoraExportMediaUnplayable, "Inkora", 267) \
  X(kInkoraExportMediaProblem, "Inkora", 268) \
  X(kInkoraExportCannotWrite, "Inkora", 269) \
  X(kInkoraExportCancelled, "Inkora", 270)
// clang-format on

#define INKORA_TEXT_KEY_CONSTANT(name, section, key) inline constexpr TTextKey name{section, key};
// Expands each row into an inline constexpr variable. For example, X(kMsgSaveChanges, "Messages",
// 103) becomes a TTextKey kMsgSaveChanges{"Messages", 103}. Being inline, each constant is a
// single object shared by every file that includes this header, and no source file has to define
// it. Because the constants and the kTextKeyNames rows come from the same list, they cannot drift
// apart: a new row yields both. Reusing a name makes this expansion a redefinition, which does not
// compile.
INKORA_TEXT_KEYS(INKORA_TEXT_KEY_CONSTANT)
#undef INKORA_TEXT_KEY_CONSTANT

struct TNamedTextKey {
  // The constant's own identifier as text, produced by #name in the row macro; for example,
  // kHintPenThickness gives "kHintPenThickness". The string lives in static storage, so the view
  // stays valid for the whole program. This lets a walk over the table report the failing constant
  // by name rather than only by section and number.
  std::string_view Name;
  // Taken from the constant itself through the row macro, not spelled out again, so each row's key
  // always equals the constant of the same name. The array's length is deduced from the rows, so
  // it holds exactly one row per line of INKORA_TEXT_KEYS, in list order. The same section and key
  // could still appear under two names, because nothing here compares rows with each other.
  TTextKey Key;
};

// Every named key with its name, in the order above.
inline constexpr TNamedTextKey kTextKeyNames[] = {
#define INKORA_TEXT_KEY_ROW(name, section, key) {#name, name},
    INKORA_TEXT_KEYS(INKORA_TEXT_KEY_ROW)
#undef INKORA_TEXT_KEY_ROW
};

}  // namespace inkora

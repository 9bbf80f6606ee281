; The Windows installer of Brevora Lite: installs for the current user without
; administrator rights, adds a Start-menu shortcut and an uninstaller.
;   makensis -DPROGRAM=<brevora-lite.exe> -DOUTFILE=<setup.exe> -DVERSION=<a.b.c.d> brevora-lite.nsi
Unicode true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!ifndef PROGRAM | OUTFILE | VERSION
  !error "PROGRAM, OUTFILE and VERSION must be given with -D"
!endif

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\BrevoraLite"

Name "Brevora Lite"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Brevora Lite"
ShowInstDetails show

VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductName" "Brevora Lite"
VIAddVersionKey /LANG=1033 "CompanyName" "Corvane Solutions (TM)"
VIAddVersionKey /LANG=1033 "FileDescription" "Brevora Lite setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (C) 2002 Corvane Solutions (TM). All rights reserved."

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Brevora Lite"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "/oname=brevora-lite.exe" "${PROGRAM}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Brevora Lite.lnk" "$INSTDIR\brevora-lite.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Brevora Lite"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Corvane Solutions (TM)"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\brevora-lite.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\Brevora Lite.lnk"
  Delete "$INSTDIR\brevora-lite.exe"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd

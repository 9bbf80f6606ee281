#pragma once

// The desktop's real services on Linux, behind the interfaces the windows use.

#include <memory>

class DiagnosticLog;
class ErrorBox;
class ExclamationSound;
class NotificationArea;
class ShellOpener;

// The standard error box, modal over the application's windows.
[[nodiscard]] ErrorBox &MessageErrorBox();
// xdg-open, started with the address as its single argument, never through a shell.
[[nodiscard]] ShellOpener &DesktopShell();
// The desktop sound theme's "dialog-warning" where it can play, else the toolkit's beep.
[[nodiscard]] ExclamationSound &DesktopExclamationSound();
// The program's own lines, under the logging category brevora.program.
[[nodiscard]] DiagnosticLog &ProgramLog();
// Our own StatusNotifierItem where a watcher with a host runs, else the XEmbed tray.
[[nodiscard]] std::unique_ptr<NotificationArea> CreateSystemNotificationArea();

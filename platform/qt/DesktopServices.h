#pragma once

// The desktop's real services on Linux, behind the interfaces the windows use.

#include <memory>

class DiagnosticLog;
class ErrorBox;
class ExclamationSound;
class NotificationArea;
class ShellOpener;
class TServices;

// The standard error box, modal over the application's windows.
[[nodiscard]] std::unique_ptr<ErrorBox> CreateMessageErrorBox();
// xdg-open, started with the address as its single argument, never through a shell.
[[nodiscard]] std::unique_ptr<ShellOpener> CreateDesktopShell();
// The desktop sound theme's "dialog-warning" where it can play, else the toolkit's beep.
[[nodiscard]] std::unique_ptr<ExclamationSound> CreateDesktopExclamationSound();
// The program's own lines, under the logging category brevora.program.
[[nodiscard]] std::unique_ptr<DiagnosticLog> CreateProgramLog();
// Our own StatusNotifierItem where a watcher with a host runs, else the XEmbed tray.
[[nodiscard]] std::unique_ptr<NotificationArea> CreateSystemNotificationArea();

// All of them in one object, for the application to own.
[[nodiscard]] std::unique_ptr<TServices> CreateDesktopServices();

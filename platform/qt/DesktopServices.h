#pragma once

// The desktop's real services on Linux, behind the interfaces the windows use.

#include <memory>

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
// Our own StatusNotifierItem where a watcher with a host runs, else the XEmbed tray.
[[nodiscard]] std::unique_ptr<NotificationArea> CreateSystemNotificationArea();

/*
 * Hands the program's fonts and identity to the application object before a window exists, then
 * builds and shows the main window and runs the event loop.
 */
#include "ui/Program.h"

#include "resources/Pictures.h"
#include "ui/DesignedLooks.h"
#include "ui/ProgramTexts.h"
#include "vcl/Forms.h"

void AskDesignedLook(TApplication &app) {
    for (const TFaceSubstitute &substitute : kFaceSubstitutes) {
        app.SubstituteFace(substitute);
    }
    app.KeepDesignedLook();
}

void IntroduceProgram(TApplication &app) {
    AskDesignedLook(app);
    app.SetTitle(kApplicationTitle);
    app.SetDesktopFileName(kDesktopFileName);
    app.SetIcon(kAppIconPictures);
}

int RunProgram(TApplication &app) {
    IntroduceProgram(app);
    try {
        new TForm1(app.Services()); // sets Form1
    } catch (...) {
        // A constructor that throws runs no ~TForm1, so the pointer it had set would dangle.
        Form1 = nullptr; // the window was never completed
        TCustomApplication::ReportCurrentException();
        return kStartupFailureStatus;
    }
    Form1->Show();
    return app.Run();
}

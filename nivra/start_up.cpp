// SPDX-License-Identifier: GPL-3.0-or-later
#include "nivra/start_up.hpp"

#include "ui/stream_capture.hpp"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace nivra {
namespace {

struct held_message {
    QtMsgType type;
    std::string file, function, category;
    int line;
    QString text;
};

QtMessageHandler previous_handler = nullptr;
std::vector<held_message> held;
std::unique_ptr<stream_capture> held_stderr;

// What Qt's platform code says, in Qt 6.4 and 6.8 alike, when no platform plugin would start.
bool no_platform(const QString& text) {
    return text.contains(QLatin1String("no Qt platform plugin could be initialized"));
}

std::string text_of(const char* text) {
    return text != nullptr ? text : "";
}

std::string no_display_line(const QByteArray& written) {
    std::string named;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        if (const std::string value = text_of(std::getenv(name)); !value.empty()) {
            named += (named.empty() ? "" : " or ") + std::string(name) + "=\"" + value + "\"";
        }
    }
    std::string line = "nivra: no display to open the window on: ";
    line += named.empty() ? "neither DISPLAY nor WAYLAND_DISPLAY is set"
                          : "none could be opened at " + named;
    // A server that answers but refuses the client says why (Xlib writes it on descriptor 2).
    const QByteArray reason = written.trimmed().split('\n').value(0).trimmed().left(200);
    if (!reason.isEmpty()) {
        line += " (\"" + reason.toStdString() + "\")";
    }
    return line + "; start it in a desktop session, or set DISPLAY to a running X server or "
                  "WAYLAND_DISPLAY to a running Wayland compositor";
}

void pass_on(const held_message& message) {
    const QMessageLogContext context(message.file.c_str(), message.line, message.function.c_str(),
                                     message.category.c_str());
    previous_handler(message.type, context, message.text);
}

// Puts standard error back, and returns what was written on it meanwhile.
QByteArray stop_holding_stderr() {
    const QByteArray written = held_stderr != nullptr ? held_stderr->finish() : QByteArray();
    held_stderr.reset();
    return written;
}

void restore() {
    const QByteArray written = stop_holding_stderr();
    std::fwrite(written.constData(), 1, static_cast<std::size_t>(written.size()), stderr);
    std::fflush(stderr);
    qInstallMessageHandler(previous_handler);
    for (const held_message& message : held) {
        pass_on(message);
    }
    held.clear();
}

void hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        held.push_back({type, text_of(context.file), text_of(context.function),
                        text_of(context.category), context.line, text});
        return;
    }
    if (no_platform(text)) {
        std::fprintf(stderr, "%s\n", no_display_line(stop_holding_stderr()).c_str());
        std::fflush(stderr);
        std::_Exit(1);
    }
    // Any other fatal message ends the program as Qt would end it, after what came before it.
    restore();
    previous_handler(type, context, text);
}

} // namespace

void hold_start_up_messages() {
#ifndef _WIN32 // where no library writes on a descriptor that a windowed program lacks
    held_stderr = std::make_unique<stream_capture>(stderr);
#endif
    previous_handler = qInstallMessageHandler(hold);
}

void release_start_up_messages() {
    restore();
}

} // namespace nivra

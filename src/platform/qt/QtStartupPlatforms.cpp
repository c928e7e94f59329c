/*
 * Finds out before Qt starts whether a requested platform plugin is there, and turns a fatal
 * toolkit message into one line and exit status 1. The requested names are compared with keys
 * gathered from plugin metadata. The message handler in place before is kept while the plain one
 * is installed and put back once the toolkit has started, so installing must come first.
 */
#include "platform/qt/QtStartupPlatforms.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QPluginLoader>
#include <QRegularExpression>
#include <cstdio>
#include <cstdlib>

#include "platform/services/DisplayCheck.h"

namespace qtui {

namespace {

constexpr auto kPlatformInterface = "org.qt-project.Qt.QPA.QPlatformIntegrationFactoryInterface";

// The value after the last of Qt's options `name`, given with one dash or two.
QString optionValue(int argc, char** argv, const char* name) {
  QString value;
  // An option in last place has no value after it, so the loop stops one argument short.
  for (int i = 1; i + 1 < argc; ++i) {
    const char* arg = argv[i];
    if (arg[0] == '-' && arg[1] == '-') ++arg;
    if (qstrcmp(arg, name) == 0) value = QString::fromLocal8Bit(argv[++i]);
  }
  return value;
}

// The interface name is matched as a prefix, so any version suffix passes. Plugins of another
// kind, and files without plugin metadata, add nothing.
void addKeys(const QJsonObject& metaData, QStringList& keys) {
  if (!metaData.value(QStringLiteral("IID")).toString().startsWith(kPlatformInterface)) return;
  const QJsonArray found =
      metaData.value(QStringLiteral("MetaData")).toObject().value(QStringLiteral("Keys")).toArray();
  for (const auto& key : found) keys.append(key.toString().toLower());
}

QtMessageHandler toolkitHandler = nullptr;

void fatalEndsPlainly(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtFatalMsg) {
    if (toolkitHandler != nullptr) toolkitHandler(type, context, message);
    return;
  }
  std::fprintf(stderr, "%s\n", plainFatalMessage(message).c_str());
  std::fflush(stderr);
  // Returning would let Qt abort. _Exit skips destructors and exit handlers, and need not flush
  // stdio, hence the flush before it.
  std::_Exit(1);
}

}  // namespace

QStringList availablePlatforms(int argc, char** argv) {
  QStringList folders;
  for (const QString& path : QCoreApplication::libraryPaths()) {
    folders.append(path + QStringLiteral("/platforms"));
  }
  folders.append(qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH"));
  folders.append(optionValue(argc, argv, "-platformpluginpath"));
  QStringList keys;
  for (const QString& folder : folders) {
    // An unset variable or option gives an empty path, which QDir would take as the current
    // directory.
    if (folder.isEmpty()) continue;
    const QDir dir(folder);
    for (const QString& file : dir.entryList(QDir::Files)) {
      addKeys(QPluginLoader(dir.absoluteFilePath(file)).metaData(), keys);
    }
  }
  for (const QStaticPlugin& plugin : QPluginLoader::staticPlugins()) {
    addKeys(plugin.metaData(), keys);
  }
  keys.sort();
  keys.removeDuplicates();
  return keys;
}

std::optional<std::string> platformProblem(int argc, char** argv) {
  const auto request = services::platformRequest(argc, argv);
  if (!request) return std::nullopt;
  const QStringList available = availablePlatforms(argc, argv);
  // One available plugin is enough, however many the request lists.
  for (const std::string& plugin : request->plugins) {
    if (available.contains(QString::fromStdString(plugin))) return std::nullopt;
  }
  // With "QT_QPA_PLATFORM=foo" as askedBy and no plugins found, this reads "Qt has no platform of
  // QT_QPA_PLATFORM=foo here; the platforms available are none."
  return "cialo cannot start: Qt has no platform of " + request->askedBy +
         " here; the platforms available are " +
         (available.isEmpty() ? QStringLiteral("none") : available.join(QStringLiteral(", ")))
             .toStdString() +
         ".";
}

std::string plainFatalMessage(const QString& message) {
  QString text = message;
  text.remove(
      QRegularExpression(QStringLiteral("\\s*Reinstalling the application may fix this "
                                        "problem\\.")));
  // simplified() folds line breaks and runs of blanks into single blanks, which keeps the message
  // on one line.
  return "cialo cannot start: " + text.simplified().toStdString();
}

void endFatalStartErrorsPlainly() {
  toolkitHandler = qInstallMessageHandler(fatalEndsPlainly);
}

void toolkitStarted() {
  qInstallMessageHandler(toolkitHandler);
}

}  // namespace qtui

#pragma once

#include <QBuffer>
#include <QByteArray>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ui/WaveReader.h"

class QAudioSink;

namespace qtui {

// Plays the embedded recordings through one audio sink: a new recording stops
// the one playing. Each recording is read from the resources once.
class QtSound {
 public:
  QtSound();
  ~QtSound();

  // Connects to the sound server ahead of the first press.
  void prepare();

  // True when playback of the named recording really started.
  bool play(std::string_view name);

  // The sink's state, for tests: true while it is playing.
  bool playing() const;

 private:
  struct Recording {
    QByteArray file;
    std::optional<ui::Wave> wave;
  };
  const Recording& recording(std::string_view name);

  std::map<std::string, Recording> recordings_;
  // Declared before the sink, which reads from it, so that the sink goes first.
  QBuffer buffer_;
  std::unique_ptr<QAudioSink> sink_;
};

}  // namespace qtui

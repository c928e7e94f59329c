// Sound with Web Audio: one source at a time, from the recordings' samples as
// the program holds them. Each recording becomes an audio buffer once.
mergeInto(LibraryManager.library, {
  $WebAudio: {
    context: null,
    playing: null,
    // By the samples' address.
    buffers: {},
    open: function() {
      if (WebAudio.context) return WebAudio.context;
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return null;
      try {
        WebAudio.context = new Context();
      } catch (e) {
        return null;
      }
      return WebAudio.context;
    },
    stop: function() {
      if (!WebAudio.playing) return;
      WebAudio.playing.onended = null;
      WebAudio.playing.stop();
      WebAudio.playing.disconnect();
      WebAudio.playing = null;
    },
  },

  web_audio_stop__deps: ['$WebAudio'],
  web_audio_stop: function() {
    WebAudio.stop();
  },

  // Making a context takes the browser as long as the whole page's start, so it
  // is made once the first frames are on the screen and the page is idle; a
  // press before then makes it.
  web_audio_open__deps: ['$WebAudio'],
  web_audio_open: function() {
    requestAnimationFrame(function() {
      if (window.requestIdleCallback) {
        requestIdleCallback(WebAudio.open, {timeout: 1000});
      } else {
        setTimeout(WebAudio.open, 0);
      }
    });
  },

  // A browser starts sound only once the user has pressed, typed or lifted a
  // finger on the page: a context asked before then goes on at that moment.
  web_audio_resume__deps: ['$WebAudio'],
  web_audio_resume: function() {
    var context = WebAudio.context;
    if (context && context.state === 'suspended') context.resume().catch(function() {});
  },

  web_audio_play__deps: ['$WebAudio', '$WebPage'],
  web_audio_play: function(samples, bytes, channels, rate, bits) {
    var context = WebAudio.open();
    if (!context || context.state === 'closed') return 0;
    try {
      var buffer = WebAudio.buffers[samples];
      if (!buffer) {
        var width = bits / 8, frames = Math.floor(bytes / (width * channels));
        buffer = context.createBuffer(channels, frames, rate);
        var view = new DataView(HEAPU8.buffer, samples, bytes);
        for (var c = 0; c < channels; ++c) {
          var out = buffer.getChannelData(c);
          for (var i = 0; i < frames; ++i) {
            var at = (i * channels + c) * width;
            out[i] = width === 2 ? view.getInt16(at, true) / 32768 : (view.getUint8(at) - 128) / 128;
          }
        }
        WebAudio.buffers[samples] = buffer;
      }
      WebAudio.stop();
      var source = context.createBufferSource();
      source.buffer = buffer;
      source.connect(context.destination);
      source.onended = function() {
        if (WebAudio.playing === source) WebAudio.playing = null;
      };
      if (context.state === 'suspended') context.resume().catch(function() {});
      source.start();
      WebAudio.playing = source;
      // A context the page may not start yet plays nothing: no success then.
      // A finger on the page starts it as it lifts.
      var mayStart = context.state === 'running' || !navigator.userActivation ||
                     navigator.userActivation.hasBeenActive || navigator.userActivation.isActive ||
                     WebPage.touched();
      return mayStart ? 1 : 0;
    } catch (e) {
      console.warn('cialo: no sound: ' + e);
      return 0;
    }
  },
});

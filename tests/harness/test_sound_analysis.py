"""The sound analysis of the end-to-end tests, on recordings made up here from
the shipped ones: what a stuttering player does passes, what a faulty program
would do fails."""

import os
import unittest

import numpy as np

from harness import sound
from harness import recording_samples

NAMES = ("glowa", "szyja", "reka", "noga", "brzuch")
RATE = sound.RATE


def samples(name, start=0, end=None):
    first, speech_end = sound.speech(name)
    return np.array(recording_samples(name)[start:speech_end if end is None else end],
                    dtype=np.int64)


def silence(seconds):
    return np.zeros(int(seconds * RATE), dtype=np.int64)


def skip(recording, places, lost):
    """The recording with `lost` samples left out at each place and nothing
    put in, and a little off elsewhere, as Wine 10's player gives it."""
    kept = np.concatenate([recording[at:end] for at, end in
                           zip([0] + [p + lost for p in places], places + [len(recording)])])
    off = np.random.default_rng(3).integers(-12, 13, len(kept))
    return np.where(np.abs(kept) > 200, kept + off, kept)


def stutter(recording, gaps, lost=0):
    """The recording with silence put in at the given places, losing `lost`
    samples at each, as Wine's player does under load."""
    pieces, at = [], 0
    for place, seconds in gaps:
        pieces += [recording[at:place], silence(seconds)]
        at = place + lost
    return np.concatenate(pieces + [recording[at:]])


class SoundAnalysisTest(unittest.TestCase):

    def test_a_recording_with_silences_put_in_is_one_play_of_it(self):
        glowa = samples("glowa")
        for gaps, lost in (([], 0), ([(900, 0.01), (3000, 0.2), (9000, 0.05)], 0),
                           ([(700, 0.3), (5000, 0.004), (12000, 0.1)], 60)):
            with self.subTest(gaps=gaps, lost=lost):
                got = np.concatenate([silence(0.3), stutter(glowa, gaps, lost), silence(0.2)])
                plays = sound.plays(got, NAMES)
                self.assertEqual([p.name for p in plays], ["glowa"], plays)
                self.assertEqual(plays[0].at, int(0.3 * RATE) + 1)
                self.assertEqual(plays[0].first, 1)
                self.assertEqual(plays[0].last, len(glowa))
                self.assertEqual(plays[0].heard, len(glowa) - 1 - lost * len(gaps))

    def test_a_recording_with_samples_skipped_is_one_play_of_it(self):
        # The first skip within the first head, others close together.
        for name in NAMES:
            recording = samples(name)
            for places, lost in (([400], 60), ([300, 3000, 3400], 100), ([545, 800, 6000], 7)):
                with self.subTest(name, places=places, lost=lost):
                    got = np.concatenate([silence(0.2), skip(recording, places, lost),
                                          silence(0.2)])
                    plays = sound.plays(got, NAMES)
                    self.assertEqual([p.name for p in plays], [name], plays)
                    self.assertEqual(plays[0].first, 1)
                    self.assertEqual(plays[0].last, len(recording))
                    kept = len(recording) - 1 - lost * len(places)
                    self.assertLessEqual(abs(plays[0].heard - kept), sound.BLOCK, plays)

    def test_half_a_head_from_a_words_start_tells_the_recordings_apart(self):
        # Where a play begins, less what a player loses of it and where it first skips.
        # (Each recording to the end of its speech: its silence matches nothing.)
        references = {name: sound.Reference(name, samples(name)) for name in NAMES}
        for name, reference in references.items():
            first = reference.speech[0]
            for at in range(first, first + 1000, 32):
                half = reference.samples[at:at + sound.SHORT_HEAD]
                for other in NAMES:
                    if other == name:
                        continue
                    offset, score = references[other].correlation(half)
                    self.assertLess(score, sound.MATCH, "%s at %d is like %s at %d"
                                    % (name, at, other, offset))

    def test_a_skip_where_two_words_sound_alike_is_no_ones(self):
        # Half a head from within "glowa" is also in "noga": no half decides there.
        glowa = samples("glowa")
        _, score = sound.Reference("noga").correlation(glowa[4513:4513 + sound.SHORT_HEAD])
        self.assertGreaterEqual(score, sound.MATCH)
        got = np.concatenate([silence(0.1), skip(glowa[4513:7500], [300], 60)])
        with self.assertRaises(sound.ForeignSound):
            sound.plays(got, NAMES)

    def test_a_quieter_recording_is_still_that_recording(self):
        got = np.concatenate([silence(0.1), samples("noga") // 2])
        self.assertEqual([p.name for p in sound.plays(got, NAMES)], ["noga"])

    def test_a_recording_cut_off_by_the_next_with_or_without_silence_between(self):
        for between in (0.0, 0.05):
            with self.subTest(between=between):
                got = np.concatenate([silence(0.1), samples("glowa", 0, 6000), silence(between),
                                      samples("szyja"), silence(0.1)])
                plays = sound.plays(got, NAMES)
                self.assertEqual([p.name for p in plays], ["glowa", "szyja"], plays)
                self.assertEqual(plays[0].last, 6000)
                self.assertEqual(plays[1].first, 1)
                self.assertEqual(plays[1].last, sound.speech("szyja")[1])

    def test_the_same_recording_started_again_is_a_second_play(self):
        reka = samples("reka")
        got = np.concatenate([reka[:5000], silence(0.05), reka])
        self.assertEqual([(p.name, p.first) for p in sound.plays(got, NAMES)],
                         [("reka", 1), ("reka", 1)])

    def test_sound_that_is_no_candidates_fails(self):
        tone = (3000 * np.sin(np.arange(int(0.2 * RATE)) * 2 * np.pi * 440 / RATE)).astype(np.int64)
        noise = np.random.default_rng(1).integers(-2000, 2000, int(0.1 * RATE))
        glowa, szyja = samples("glowa"), samples("szyja")
        mixed = glowa[:len(szyja)] + szyja
        cases = {
            "a tone after the recording": (np.concatenate([glowa, silence(0.1), tone]), NAMES),
            "noise within it": (np.concatenate([glowa[:4000], noise, glowa[4000:]]), NAMES),
            "two recordings at once": (mixed, NAMES),
            "another recording than the candidates": (samples("noga"), ("glowa", "szyja")),
            "backwards": (glowa[::-1].copy(), NAMES),
        }
        for what, (got, names) in cases.items():
            with self.subTest(what):
                with self.assertRaises(sound.ForeignSound):
                    sound.plays(got, names)

    def test_silence_and_the_faintest_hiss_are_nothing(self):
        hiss = np.random.default_rng(2).integers(-sound.SILENT, sound.SILENT + 1, RATE)
        self.assertEqual(sound.plays(silence(1), NAMES), [])
        self.assertEqual(sound.plays(hiss, NAMES), [])


if __name__ == "__main__":
    unittest.main()

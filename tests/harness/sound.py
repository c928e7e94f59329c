"""What a recording of the null sink's monitor holds, told apart by the shipped
recordings it is made of.

The sound is cut into stretches between silences, and every stretch is aligned
by normalised cross-correlation with the candidate recordings, then followed
sample block by sample block for as long as it goes on matching the place it
was aligned to. Silence that a stuttering player puts between the pieces of a
recording therefore does not matter; a stretch that is no candidate's (another
sound, two recordings mixed, another recording than the candidates) fails.

A player may also skip: Wine 10's drops a few dozen samples now and then with
no silence between (first as its first period ends, some 500 samples into a
recording), and gives every sample a little off, by some tens where the
recording is loud. So a block that stops matching ends where a sample differs
by more than the block allows a sample on average, and a head can hold a skip
and match no place as a whole. A head that goes on where the last piece left
off, at most MAX_SKIP samples on, is aligned there first, by its whole, its
first half or its first quarter: the same recording going on needs no telling
apart. Elsewhere a head that matches nowhere as a whole is aligned by its first
half, taken only where no other candidate matches that half too: from a word's
start such a half tells each shipped recording from every other
(test_sound_analysis checks it), from within a word not always, as the words'
vowels are alike.

Needs numpy: Debian's, for Debian's Python (/usr/bin/python3)."""

import numpy as np

from harness import recording_samples

RATE = 22050
SILENT = 2          # a sample this loud or less is silence
GAP = 44            # 2 ms of silence part two stretches
HEAD = 512          # samples aligned by correlation where a piece begins
SHORT_HEAD = 256    # its first half, where the whole holds a skip
MAX_SKIP = 1024     # samples a player may skip, and a piece still go on from the last
BLOCK = 64          # then followed this many at a time
SHORTEST = 64       # a rest of sound too short to align
MATCH = 0.99        # correlation of a piece's head with the place it comes from
# A block follows its place while what differs is this small against its own loudness.
RESIDUE = 0.02


class ForeignSound(AssertionError):
    pass


class Piece:
    """Samples at and after `at` in the recording of the sink that are the
    recording `name` from its sample `offset` on."""

    def __init__(self, name, at, offset, length, score):
        self.name, self.at, self.offset, self.length, self.score = name, at, offset, length, score

    def __repr__(self):
        return "%s[%d:%d]@%d(%.4f)" % (self.name, self.offset, self.offset + self.length, self.at,
                                      self.score)


class Play:
    """One start of a recording: its pieces, in order."""

    def __init__(self, piece):
        self.name = piece.name
        self.pieces = [piece]

    @property
    def at(self):
        return self.pieces[0].at

    @property
    def first(self):
        return self.pieces[0].offset

    @property
    def last(self):
        p = self.pieces[-1]
        return p.offset + p.length

    @property
    def heard(self):
        return sum(p.length for p in self.pieces)

    @property
    def end(self):
        """Where the last piece ended in the recording of the sink."""
        p = self.pieces[-1]
        return p.at + p.length

    def __repr__(self):
        return "Play(%s %d..%d, %d heard, from %d: %s)" % (self.name, self.first, self.last,
                                                          self.heard, self.at, self.pieces)


class Reference:
    def __init__(self, name, samples=None):
        self.name = name
        self.samples = np.asarray(samples if samples is not None else recording_samples(name),
                                  dtype=np.float64)
        loud = np.flatnonzero(np.abs(self.samples) > SILENT)
        self.speech = (int(loud[0]), int(loud[-1]) + 1)  # where it is not silent
        self._energy = np.concatenate(([0.0], np.cumsum(self.samples ** 2)))
        self._spectra = {}

    def correlation(self, head):
        """The best normalised correlation of `head` with a stretch of this
        recording: (offset, score)."""
        n, m = len(self.samples), len(head)
        if m > n:
            return 0, 0.0
        size = 1 << int(np.ceil(np.log2(n + m)))
        if size not in self._spectra:
            self._spectra[size] = np.fft.rfft(self.samples, size)
        products = np.fft.irfft(self._spectra[size] * np.conj(np.fft.rfft(head, size)), size)
        return self._best(products[:n - m + 1], 0, head)

    def correlation_near(self, head, first, last):
        """As correlation, with the stretches that begin from `first` to `last` only."""
        m = len(head)
        first, last = max(first, 0), min(last, len(self.samples) - m)
        if last < first:
            return first, 0.0
        windows = np.lib.stride_tricks.sliding_window_view(self.samples[first:last + m], m)
        return self._best(windows @ head, first, head)

    def _best(self, products, first, head):
        m = len(head)
        windows = self._energy[first + m:first + m + len(products)] - \
            self._energy[first:first + len(products)]
        norm = np.sqrt(np.maximum(windows, 1e-9) * float(np.dot(head, head)))
        scores = products / norm
        # Windows all but silent cannot tell one place from another.
        scores[windows < m * SILENT ** 2] = 0.0
        best = int(np.argmax(scores))
        return first + best, float(scores[best])


def stretches(samples):
    """(start, end) of each run of sound between silences of GAP samples or more."""
    loud = np.flatnonzero(np.abs(samples) > SILENT)
    if len(loud) == 0:
        return []
    breaks = np.flatnonzero(np.diff(loud) > GAP)
    starts = np.concatenate(([loud[0]], loud[breaks + 1]))
    ends = np.concatenate((loud[breaks], [loud[-1]])) + 1
    return list(zip(starts.tolist(), ends.tolist()))


def _follows(got, ref, gain):
    residue = float(np.sum((got - gain * ref) ** 2))
    return residue <= RESIDUE * float(np.sum(got ** 2)) + len(got) * SILENT ** 2


def _follow(samples, at, end, ref, offset, gain):
    """How far the samples from `at` go on matching `ref` from `offset`."""
    length = 0
    while at + length < end and offset + length < len(ref):
        n = min(BLOCK, end - at - length, len(ref) - offset - length)
        if _follows(samples[at + length:at + length + n], ref[offset + length:offset + length + n],
                    gain):
            length += n
            continue
        # Where in the block it stopped matching, sample by sample (see the top).
        expected = gain * ref[offset + length:offset + length + n]
        allowed = SILENT + np.sqrt(RESIDUE * float(np.mean(expected ** 2)))
        for a, b in zip(samples[at + length:at + length + n], expected):
            if abs(a - b) > allowed:
                break
            length += 1
        break
    return length


def _ranked(head, references):
    """(score, reference, offset, length) of the head's best place in each
    candidate, best first."""
    return sorted(((score, r, offset, len(head)) for r in references
                   for offset, score in [r.correlation(head)]), key=lambda found: -found[0])


def _align(head, references, last):
    """Where a piece's head comes from, (score, reference, offset, length of
    the head aligned), its score below MATCH where that is no candidate: first
    where the last piece, (its reference, where it ended), left off, then
    anywhere (see the top)."""
    if last is not None:
        reference, expected = last
        for part in (head, head[:SHORT_HEAD], head[:SHORT_HEAD // 2]):
            offset, score = reference.correlation_near(part, expected - BLOCK, expected + MAX_SKIP)
            if score >= MATCH:
                return score, reference, offset, len(part)
    whole = _ranked(head, references)[0]
    if whole[0] >= MATCH or len(head) <= SHORT_HEAD:
        return whole
    half = _ranked(head[:SHORT_HEAD], references)
    alike = len(half) > 1 and half[1][0] >= MATCH
    return half[0] if half[0][0] >= MATCH and not alike else whole


def pieces(samples, references):
    """Every sound in the samples as pieces of the candidate recordings, in
    order, and how many samples of sound were in bits too short to align.
    Raises ForeignSound for sound that is no candidate's."""
    samples = np.asarray(samples, dtype=np.float64)
    loud = np.flatnonzero(np.abs(samples) > SILENT)
    found, short = [], 0
    by_name = {r.name: r for r in references}
    for start, end in stretches(samples):
        if found and found[-1].at + found[-1].length >= end:
            continue  # followed already, through the recording's own pause
        at = max(start, found[-1].at + found[-1].length) if found else start
        while at < end:
            if end - at < SHORTEST:
                short += int(np.count_nonzero(np.abs(samples[at:end]) > SILENT))
                break
            # A head within the stretch: silence put in after it would spoil its correlation.
            head = samples[at:min(at + HEAD, end)]
            last = (by_name[found[-1].name], found[-1].offset + found[-1].length) if found else None
            score, reference, offset, aligned = _align(head, references, last)
            if score < MATCH:
                raise ForeignSound("sound at %d (%.3f s) is no candidate's: best %s at %d, "
                                   "correlation %.3f"
                                   % (at, at / RATE, reference.name, offset, score))
            ref = reference.samples
            window = ref[offset:offset + aligned]
            gain = float(np.dot(head[:aligned], window) / max(np.dot(window, window), 1e-9))
            # Followed beyond the stretch too, through the pauses of the recording itself.
            length = _follow(samples, at, len(samples), ref, offset, gain)
            # Ends with its last sound, not with the silence after.
            inside = loud[(loud >= at) & (loud < at + length)]
            length = max(int(inside[-1]) + 1 - at if len(inside) else 0, 1)
            found.append(Piece(reference.name, at, offset, length, score))
            at += length
            following = loud[loud >= at]
            at = int(following[0]) if len(following) else end
    return found, short


def plays(samples, names, skip=0):
    """The starts of recordings the samples hold, each with its pieces, for the
    shipped recordings `names`; raises ForeignSound as `pieces` does. A new play
    begins where the recording changes or goes back to an earlier place."""
    references = [Reference(n) for n in names]
    found, short = pieces(samples[skip:], references)
    result = []
    for p in found:
        p.at += skip
        last = result[-1] if result else None
        # A small step back is the same play: a piece's head can align a little early.
        if last and last.name == p.name and p.offset >= last.last - BLOCK:
            last.pieces.append(p)
        else:
            result.append(Play(p))
    heard = sum(p.length for p in found)
    if short > 0.005 * max(heard, 1) + SHORTEST:
        raise ForeignSound("%d samples of sound in bits too short to align, against %d aligned"
                           % (short, heard))
    return result


def speech(name):
    """Where the shipped recording is not silent: (first, end) sample."""
    return Reference(name).speech

#!/usr/bin/env python3
"""Remakes the sample sounds of the bundle and the sound test fixtures.

Writes Core Audio Format files in two encodings: 16-bit little-endian linear PCM, and Apple IMA4
ADPCM (34-byte packets of 64 samples per channel), with an encoder of our own.

    python3 tools/make_sample_sounds.py            # run from the repository root
"""
import math
import os
import struct

STEP_TABLE = [
    7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 21, 23, 25, 28, 31, 34, 37, 41, 45, 50, 55, 60, 66, 73, 80, 88,
    97, 107, 118, 130, 143, 157, 173, 190, 209, 230, 253, 279, 307, 337, 371, 408, 449, 494, 544, 598, 658,
    724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552, 1707, 1878, 2066, 2272, 2499, 2749, 3024, 3327, 3660,
    4026, 4428, 4871, 5358, 5894, 6484, 7132, 7845, 8630, 9493, 10442, 11487, 12635, 13899, 15289, 16818,
    18500, 20350, 22385, 24623, 27086, 29794, 32767]
INDEX_TABLE = [-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8]
FRAMES_PER_PACKET = 64
PACKET_BYTES = 34


def clamp(value, low, high):
    return max(low, min(high, value))


def decode_step(predictor, index, code):
    step = STEP_TABLE[index]
    diff = step >> 3
    if code & 4:
        diff += step
    if code & 2:
        diff += step >> 1
    if code & 1:
        diff += step >> 2
    predictor = clamp(predictor - diff if code & 8 else predictor + diff, -32768, 32767)
    return predictor, clamp(index + INDEX_TABLE[code], 0, 88)


def encode_code(sample, predictor, index):
    diff = sample - predictor
    code = 0
    if diff < 0:
        code = 8
        diff = -diff
    step = STEP_TABLE[index]
    for bit in (4, 2, 1):
        if diff >= step:
            code |= bit
            diff -= step
        step >>= 1
    return code


class Ima4ChannelEncoder:
    def __init__(self):
        self.predictor = 0
        self.index = 0

    def packet(self, samples):
        # The header keeps only the top nine bits of the predictor; continue from what the decoder sees.
        header = (self.predictor & 0xFF80) | self.index
        self.predictor = struct.unpack('>h', struct.pack('>H', header & 0xFF80))[0]
        codes = []
        for sample in samples:
            code = encode_code(sample, self.predictor, self.index)
            self.predictor, self.index = decode_step(self.predictor, self.index, code)
            codes.append(code)
        body = bytes(codes[i] | (codes[i + 1] << 4) for i in range(0, FRAMES_PER_PACKET, 2))
        return struct.pack('>H', header) + body


def chunk(kind, payload):
    return kind + struct.pack('>q', len(payload)) + payload


def desc_chunk(rate, format_id, flags, bytes_per_packet, frames_per_packet, channels, bits):
    return chunk(b'desc', struct.pack('>d4sIIIII', rate, format_id, flags, bytes_per_packet,
                                      frames_per_packet, channels, bits))


def caf(chunks):
    return b'caff' + struct.pack('>HH', 1, 0) + b''.join(chunks)


def pcm_caf(rate, channels):
    """channels: one list of int16 samples per channel, all of one length."""
    frames = zip(*channels)
    data = b''.join(struct.pack('<%dh' % len(f), *f) for f in frames)
    little_endian = 2
    return caf([desc_chunk(rate, b'lpcm', little_endian, 2 * len(channels), 1, len(channels), 16),
                chunk(b'data', struct.pack('>I', 0) + data)])


def ima4_caf(rate, channels):
    frames = len(channels[0])
    packets = (frames + FRAMES_PER_PACKET - 1) // FRAMES_PER_PACKET
    encoders = [Ima4ChannelEncoder() for _ in channels]
    data = bytearray()
    for p in range(packets):
        for encoder, samples in zip(encoders, channels):
            part = samples[p * FRAMES_PER_PACKET:(p + 1) * FRAMES_PER_PACKET]
            part = part + [0] * (FRAMES_PER_PACKET - len(part))
            data += encoder.packet(part)
    remainder = packets * FRAMES_PER_PACKET - frames
    return caf([desc_chunk(rate, b'ima4', 0, PACKET_BYTES * len(channels), FRAMES_PER_PACKET, len(channels), 0),
                chunk(b'pakt', struct.pack('>qqii', packets, frames, 0, remainder)),
                chunk(b'data', struct.pack('>I', 0) + bytes(data))])


def tone(rate, frequency, seconds, amplitude=0.5):
    count = int(round(rate * seconds))
    return [int(round(amplitude * 32767 * math.sin(2 * math.pi * frequency * i / rate))) for i in range(count)]


def notes(rate, frequencies, note_seconds, amplitude=0.4):
    """A plain melody with a short fade on every note, so the joins do not click."""
    out = []
    count = int(rate * note_seconds)
    fade = count // 10
    for frequency in frequencies:
        for i in range(count):
            envelope = min(1.0, i / fade, (count - i) / fade)
            out.append(int(round(envelope * amplitude * 32767 * math.sin(2 * math.pi * frequency * i / rate))))
    return out


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(data)
    print('%s: %d bytes' % (path, len(data)))


def main():
    rate = 22050
    # The bundle: one short effect (PCM) and looping tracks (IMA4): the town, the prologue and the shop.
    write('assets/Sound_UI_005.caf', pcm_caf(rate, [notes(rate, [880, 1320], 0.12, 0.5)]))
    # The museum's effects: a tap, leaving, a tab, a chapter and an entry completed, a grade reached.
    for name, pitches in (('001', [660]), ('006', [990, 660]), ('007', [784]), ('020', [523, 659, 784, 1047]),
                          ('032', [659, 784, 1047]), ('035', [440, 554, 659, 880])):
        write('assets/Sound_UI_%s.caf' % name, pcm_caf(rate, [notes(rate, pitches, 0.1, 0.5)]))
    # The message wall: a message posted.
    write('assets/Sound_UI_024.caf', pcm_caf(rate, [notes(rate, [784, 988], 0.1, 0.5)]))
    # The tournament reward for a place below the first: the winner's notes, falling.
    write('assets/Sound_UI_033.caf', pcm_caf(rate, [notes(rate, [784, 659, 523], 0.1, 0.5)]))
    # The eggs a mating laid: two short rising calls.
    write('assets/Sound_UI_036.caf', pcm_caf(rate, [notes(rate, [587, 880, 587, 880, 1175], 0.08, 0.5)]))
    write('assets/main_bgm_01.caf', ima4_caf(rate, [notes(rate, [262, 330, 392, 523, 392, 330, 262, 196], 0.25)]))
    write('assets/prologue_bgm.caf', ima4_caf(rate, [notes(rate, [196, 247, 294, 392, 294, 247, 220, 196], 0.3)]))
    write('assets/shop_bgm_01.caf', ima4_caf(rate, [notes(rate, [330, 392, 440, 523, 440, 392, 330, 294], 0.2)]))
    # The battle: short effects (IMA4, to keep them small), each a few notes, and the fight's track.
    battle_effects = {
        'Sound_battle_02': [988, 1319], 'Sound_battle_03': [659, 494], 'Sound_battle_07': [784, 1047, 1568],
        'Sound_Battle_008': [1319, 1760], 'fight_title_sound': [196, 262, 392], 'you_win': [523, 659, 784, 1047],
        'you_lose': [392, 330, 262, 196], 'chest_drop_and_open': [147, 220, 880], 'chest_item_get': [1047, 1568],
        'slime_attack': [330, 392], 'slime_hit': [262, 220], 'slime_die': [262, 196, 147],
        'goblin_attack': [440, 523], 'goblin_hit': [349, 294], 'goblin_die': [294, 220, 165],
        'dragon_attack': [220, 330], 'dragon_hit': [196, 165], 'dragon_die': [196, 147, 110],
        'breath_fire': [110, 147, 196], 'breath_ice': [880, 784, 659], 'monster_breath_fire': [98, 131, 175],
        'monster_breath_ice': [784, 698, 587]}
    for number in range(1, 11):
        battle_effects['Sound_Battle_Dragon_%02d' % number] = [180 + 40 * number, 260 + 45 * number]
    for number in range(1, 6):  # the hatchlings' voices
        battle_effects['Sound_Battle_Dragon_%02d-%d' % (number, number)] = [400 + 60 * number, 520 + 60 * number]
    for name, frequencies in sorted(battle_effects.items()):
        write('assets/%s.caf' % name, ima4_caf(rate, [notes(rate, frequencies, 0.08, 0.45)]))
    # The town's and the screens' short effects the game plays besides those above (IMA4, small):
    # taps, drops, rewards, the dragons' calls on the field.
    town_effects = {
        'Sound_UI_009': [523, 784], 'Sound_UI_014': [659, 587], 'Sound_UI_016': [392, 494],
        'Sound_UI_017': [523, 659, 784, 1047, 1319], 'Sound_UI_018': [392, 523, 659, 784, 1047],
        'Sound_UI_019': [880, 740], 'Sound_UI_022': [698, 880], 'Sound_UI_023': [587, 740, 880],
        'Sound_UI_028': [330, 440], 'Sound_UI_028_1': [440, 330], 'Sound_UI_029': [1047, 880],
        'Sound_UI_031': [494, 587, 740], 'Sound_UI_034': [262, 392, 523], 'Sound_UI_037': [330, 494, 659, 988],
        'UI_field_drop': [1175, 880], 'effect02': [784, 1175, 1568], 'pick_wood': [196, 247]}
    for number in (1, 2, 3, 5, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17):
        town_effects['Sound_Dragon_%03d' % number] = [150 + 25 * number, 220 + 30 * number, 170 + 25 * number]
    for name, frequencies in sorted(town_effects.items()):
        write('assets/%s.caf' % name, ima4_caf(rate, [notes(rate, frequencies, 0.07, 0.45)]))
    write('assets/mission_bgm_01.caf', ima4_caf(rate, [notes(rate, [220, 262, 330, 262, 247, 294, 349, 294], 0.2)]))
    # Test fixtures: plain tones whose waveform the tests recompute.
    write('tests/fixtures/sound/tone_pcm.caf', pcm_caf(rate, [tone(rate, 1000, 0.25)]))
    write('tests/fixtures/sound/tone_ima4.caf', ima4_caf(rate, [tone(rate, 1000, 0.25)]))
    write('tests/fixtures/sound/tone_ima4_stereo.caf', ima4_caf(rate, [tone(rate, 1000, 0.1), tone(rate, 500, 0.1)]))


if __name__ == '__main__':
    main()

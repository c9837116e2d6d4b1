// The page's side of a telnet connection to the board, as a telnet client speaks it: the board's
// telnet commands are answered and kept off the screen, a doubled 255 is one data byte again, and
// a 255 the visitor sends goes out doubled. The client starts no negotiation of its own, so a door
// that speaks telnet only when its caller does (the advert without ADVERT_TELNET) stays plain.
//
// What it agrees to: the board's BINARY, SUPPRESS-GO-AHEAD and ECHO (the board echoes, as BBS
// packages do); its own BINARY and SUPPRESS-GO-AHEAD, NAWS with the PC's 80 x 25 cells and
// TERMINAL-TYPE, which it answers "ANSI": the name every BBS package takes for an ANSI-BBS caller
// of code page 437, which the page draws. Anything else is refused.
"use strict";

const TELNET = {
  IAC: 255, DONT: 254, DO: 253, WONT: 252, WILL: 251, SB: 250, SE: 240,
  BINARY: 0, ECHO: 1, SGA: 3, TTYPE: 24, NAWS: 31,
  TTYPE_IS: 0, TTYPE_SEND: 1,
};
const BOARD_OPTIONS = new Set([TELNET.BINARY, TELNET.SGA, TELNET.ECHO]);
const OWN_OPTIONS = new Set([TELNET.BINARY, TELNET.SGA, TELNET.NAWS, TELNET.TTYPE]);
const TERMINAL_TYPE = "ANSI";
const COLUMNS = 80, ROWS = 25;
// A subnegotiation longer than any this client reads is passed over, not kept.
const LONGEST_SUBNEGOTIATION = 64;

class TelnetClient {
  // `answer(bytes)` sends the client's answers to the board.
  constructor(answer) {
    this.answer = answer;
    this.state = "data";
    this.verb = 0;
    this.subnegotiation = [];
    this.subnegotiationTooLong = false;
    this.boardOptions = new Set();
    this.ownOptions = new Set();
  }

  // The data bytes of what the board sent, its telnet commands answered and taken out.
  receive(bytes) {
    const out = new Uint8Array(bytes.length);
    let length = 0;
    for (const byte of bytes) {
      switch (this.state) {
        case "data":
          if (byte === TELNET.IAC) this.state = "command";
          else out[length++] = byte;
          break;
        case "command":
          if (byte === TELNET.IAC) {
            out[length++] = byte;
            this.state = "data";
          } else if (byte === TELNET.SB) {
            this.subnegotiation = [];
            this.subnegotiationTooLong = false;
            this.state = "subnegotiation";
          } else if (byte >= TELNET.WILL && byte <= TELNET.DONT) {
            this.verb = byte;
            this.state = "option";
          } else {
            this.state = "data";
          }
          break;
        case "option":
          this.negotiate(this.verb, byte);
          this.state = "data";
          break;
        case "subnegotiation":
          if (byte === TELNET.IAC) this.state = "subnegotiation-command";
          else this.keepSubnegotiated(byte);
          break;
        case "subnegotiation-command":
          if (byte === TELNET.SE) {
            if (!this.subnegotiationTooLong) this.subnegotiated(this.subnegotiation);
            this.state = "data";
          } else {
            if (byte === TELNET.IAC) this.keepSubnegotiated(byte);
            this.state = "subnegotiation";
          }
          break;
      }
    }
    return out.subarray(0, length);
  }

  keepSubnegotiated(byte) {
    if (this.subnegotiation.length < LONGEST_SUBNEGOTIATION) this.subnegotiation.push(byte);
    else this.subnegotiationTooLong = true;
  }

  // The visitor's bytes as telnet data: 255 doubled, and Enter as CR NUL while the client's own
  // BINARY is off, as a telnet line ends.
  send(bytes) {
    const binary = this.ownOptions.has(TELNET.BINARY);
    const out = [];
    for (const byte of bytes) {
      out.push(byte);
      if (byte === TELNET.IAC) out.push(TELNET.IAC);
      else if (byte === 13 && !binary) out.push(0);
    }
    return Uint8Array.from(out);
  }

  // Only a change of state is answered, so that two ends never answer each other for ever.
  negotiate(verb, option) {
    const { IAC, DO, DONT, WILL, WONT } = TELNET;
    if (verb === WILL || verb === WONT) {
      const wanted = verb === WILL && BOARD_OPTIONS.has(option);
      if (wanted === this.boardOptions.has(option)) {
        if (verb === WILL && !wanted) this.answer([IAC, DONT, option]);
        return;
      }
      if (wanted) this.boardOptions.add(option);
      else this.boardOptions.delete(option);
      this.answer([IAC, wanted ? DO : DONT, option]);
      return;
    }
    const wanted = verb === DO && OWN_OPTIONS.has(option);
    if (wanted === this.ownOptions.has(option)) {
      if (verb === DO && !wanted) this.answer([IAC, WONT, option]);
      else if (wanted && option === TELNET.NAWS) this.sendWindowSize();
      return;
    }
    if (wanted) this.ownOptions.add(option);
    else this.ownOptions.delete(option);
    this.answer([IAC, wanted ? WILL : WONT, option]);
    if (wanted && option === TELNET.NAWS) this.sendWindowSize();
  }

  sendWindowSize() {
    const { IAC, SB, SE, NAWS } = TELNET;
    this.answer([IAC, SB, NAWS, 0, COLUMNS, 0, ROWS, IAC, SE]);
  }

  subnegotiated([option, command]) {
    if (option !== TELNET.TTYPE || command !== TELNET.TTYPE_SEND || !this.ownOptions.has(TELNET.TTYPE))
      return;
    const { IAC, SB, SE, TTYPE, TTYPE_IS } = TELNET;
    this.answer([IAC, SB, TTYPE, TTYPE_IS, ...[...TERMINAL_TYPE].map((c) => c.charCodeAt(0)), IAC, SE]);
  }
}

// The characters of code page 437 from 128 to 255.
const CP437_HIGH =
  "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌" +
  "█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0";
// Every character beyond ASCII that code page 437 draws: the shapes of 1 to 31, the house (127)
// and 128 to 255.
const CP437_SHAPES = new Set("☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼⌂" + CP437_HIGH);

// The board's data bytes as text. The advert sends UTF-8 to a terminal that takes it, but only of
// characters code page 437 has; a BBS package sends an "ANSI" caller code page 437, whose shading
// and box characters often pair into valid UTF-8 of other characters (█▓ is DB B2, ═╗ CD BB). So
// the bytes are read as UTF-8 until the first byte that is no part of it or the first character
// that is none of code page 437's, and from there on, for the rest of the call, every byte from
// 128 up is a code page 437 character. A UTF-8 character cut between two messages is kept for the
// next.
class BoardText {
  constructor() {
    this.pending = [];
    this.cp437 = false;
  }

  decode(bytes) {
    if (this.cp437) return Array.from(bytes, (byte) => (byte < 0x80 ? String.fromCharCode(byte) : CP437_HIGH[byte - 0x80])).join("");
    const all = this.pending.length === 0 ? bytes : Uint8Array.from([...this.pending, ...bytes]);
    this.pending = [];
    let text = "";
    let at = 0;
    while (at < all.length) {
      const byte = all[at];
      if (byte < 0x80) {
        text += String.fromCharCode(byte);
        at += 1;
        continue;
      }
      const length = byte >= 0xc2 && byte <= 0xdf ? 2 : byte >= 0xe0 && byte <= 0xef ? 3
                   : byte >= 0xf0 && byte <= 0xf4 ? 4 : 0;
      if (length > 0 && at + length > all.length && continues(all, at + 1, all.length)) {
        this.pending = [...all.subarray(at)];
        break;
      }
      const character = length > 0 ? utf8Character(all, at, length) : null;
      if (character === null) {
        this.cp437 = true;
        return text + this.decode(all.subarray(at));
      } else {
        text += character;
        at += length;
      }
    }
    return text;
  }
}

// Whether the bytes from `from` to `to` are all UTF-8 continuation bytes.
function continues(bytes, from, to) {
  for (let at = from; at < to; at += 1) if ((bytes[at] & 0xc0) !== 0x80) return false;
  return true;
}

// The character of a whole, shortest UTF-8 sequence at `at` that code page 437 draws, or null.
function utf8Character(bytes, at, length) {
  if (at + length > bytes.length || !continues(bytes, at + 1, at + length)) return null;
  let code = bytes[at] & (0x7f >> length);
  for (let next = 1; next < length; next += 1) code = (code << 6) | (bytes[at + next] & 0x3f);
  const shortest = [0, 0, 0x80, 0x800, 0x10000][length];
  if (code < shortest || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return null;
  const character = String.fromCodePoint(code);
  return CP437_SHAPES.has(character) ? character : null;
}

// The page's telnet end (docs/web/telnet-client.js), run in node as the page runs it: the board's
// option offers and requests each get a telnet client's answer, and a repeated one none, so two
// ends never answer each other for ever; the window size is the PC's 80 x 25 and the terminal type
// "ANSI"; commands, a cut command among them, stay off the screen and a doubled 255 is one byte;
// the visitor's 255 goes out doubled and Enter as CR NUL until the client's BINARY is agreed. The
// board's text is UTF-8 where it is UTF-8 of code page 437's characters and code page 437
// otherwise, a character cut between two messages kept for the next.
// Usage: node telnet_client_test.mjs --client docs/web/telnet-client.js

import fs from "node:fs";
import { parseArgs } from "node:util";
import vm from "node:vm";
import { check, finish } from "./browser_support.mjs";

const { values: args } = parseArgs({ options: { client: { type: "string" } } });
const page = vm.createContext({ Uint8Array, String, Set });
vm.runInContext(fs.readFileSync(args.client, "utf8") + "\nthis.TelnetClient = TelnetClient; this.BoardText = BoardText;", page);

const IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, SE = 240;
const BINARY = 0, ECHO = 1, SGA = 3, STATUS = 5, TTYPE = 24, NAWS = 31, LINEMODE = 34;
const NAWS_80_25 = [IAC, SB, NAWS, 0, 80, 0, 25, IAC, SE];
const TTYPE_ANSI = [IAC, SB, TTYPE, 0, ..."ANSI"].map((b) => (typeof b === "string" ? b.charCodeAt(0) : b)).concat([IAC, SE]);

const show = (bytes) => JSON.stringify([...bytes]);

// Each case: what the board sends (one message each), the data shown, the answers sent.
const NEGOTIATIONS = [
  { name: "the board's echo, go-ahead suppression and binary are taken",
    board: [[IAC, WILL, ECHO, IAC, WILL, SGA, IAC, WILL, BINARY]],
    answers: [IAC, DO, ECHO, IAC, DO, SGA, IAC, DO, BINARY] },
  { name: "the client's own go-ahead suppression, binary, window size and type are given",
    board: [[IAC, DO, SGA, IAC, DO, BINARY, IAC, DO, NAWS, IAC, DO, TTYPE]],
    answers: [IAC, WILL, SGA, IAC, WILL, BINARY, IAC, WILL, NAWS, ...NAWS_80_25, IAC, WILL, TTYPE] },
  { name: "options it does not know are refused",
    board: [[IAC, WILL, STATUS, IAC, DO, LINEMODE, IAC, DO, ECHO]],
    answers: [IAC, DONT, STATUS, IAC, WONT, LINEMODE, IAC, WONT, ECHO] },
  { name: "a repeated offer or request is not answered again (a new DO NAWS gets the size again)",
    board: [[IAC, WILL, ECHO], [IAC, WILL, ECHO, IAC, DO, SGA], [IAC, DO, SGA, IAC, DO, NAWS], [IAC, DO, NAWS]],
    answers: [IAC, DO, ECHO, IAC, WILL, SGA, IAC, WILL, NAWS, ...NAWS_80_25, ...NAWS_80_25] },
  { name: "an option taken back is agreed to once",
    board: [[IAC, WILL, ECHO, IAC, DO, SGA], [IAC, WONT, ECHO, IAC, DONT, SGA], [IAC, WONT, ECHO, IAC, DONT, SGA]],
    answers: [IAC, DO, ECHO, IAC, WILL, SGA, IAC, DONT, ECHO, IAC, WONT, SGA] },
  { name: "the terminal type is sent when asked, once the option is agreed",
    board: [[IAC, SB, TTYPE, 1, IAC, SE], [IAC, DO, TTYPE, IAC, SB, TTYPE, 1, IAC, SE]],
    answers: [IAC, WILL, TTYPE, ...TTYPE_ANSI] },
  { name: "commands cut between messages, data around them",
    board: [[65, IAC], [WONT], [STATUS, 66, IAC, SB, TTYPE], [1, IAC], [SE, 67]],
    data: [65, 66, 67], answers: [] },
  { name: "a doubled 255 is one data byte, in data and inside a subnegotiation",
    board: [[IAC, IAC, 68, IAC, SB, 99, IAC, IAC, 1, IAC, SE, IAC], [IAC, 69]],
    data: [255, 68, 255, 69], answers: [] },
  { name: "a subnegotiation of any length is passed over",
    board: [[IAC, DO, TTYPE, IAC, SB, TTYPE, 1, ...Array(100000).fill(7), IAC, SE, 70]],
    data: [70], answers: [IAC, WILL, TTYPE] },
  { name: "other commands (NOP, GA, AYT) are left out",
    board: [[71, IAC, 241, IAC, 249, IAC, 246, 72]], data: [71, 72], answers: [] },
];

for (const { name, board, data = [], answers } of NEGOTIATIONS) {
  const sent = [];
  const client = new page.TelnetClient((bytes) => sent.push(...bytes));
  const shown = board.flatMap((message) => [...client.receive(Uint8Array.from(message))]);
  check(show(shown) === show(data), `${name}: shown ${show(shown)}`);
  check(show(sent) === show(answers), `${name}: answered ${show(sent)}, not ${show(answers)}`);
}

// The visitor's bytes: before and after the client's BINARY is agreed.
{
  const client = new page.TelnetClient(() => {});
  const before = client.send(Uint8Array.from([97, 255, 13, 10, 13]));
  check(show(before) === show([97, 255, 255, 13, 0, 10, 13, 0]), `keys before BINARY: ${show(before)}`);
  client.receive(Uint8Array.from([IAC, DO, BINARY]));
  const after = client.send(Uint8Array.from([255, 13]));
  check(show(after) === show([255, 255, 13]), `keys in BINARY: ${show(after)}`);
}

// The board's text: each case's messages and what the terminal is given.
const TEXTS = [
  { name: "ASCII", messages: [[72, 105, 27, 91, 109]], text: "Hi\x1b[m" },
  { name: "UTF-8 from the advert", messages: [[0xe2, 0x96, 0x91, 0xc3, 0xa9, 0xe2, 0x98, 0xba, 0xe2, 0x8c, 0x82]], text: "░é☺⌂" },
  // Pairs of code page 437 that are valid UTF-8 of characters the board's font lacks.
  { name: "a BBS package's shading banner", messages: [[0xdb, 0xb2, 0xb1, 0xb0, 32, 0xb0, 0xb1, 0xb2, 0xdb]], text: "█▓▒░ ░▒▓█" },
  { name: "corners and lines after UTF-8", messages: [[0xe2, 0x96, 0x91], [0xcd, 0xbb, 0xc8, 0xbc, 0xc4, 0xb3]], text: "░═╗╚╝─│" },
  { name: "code page 437 from a BBS package", messages: [[0xc9, 0xcd, 0xbb, 0xb0, 0xb1, 0xb2, 0xdb, 0x82]], text: "╔═╗░▒▓█é" },
  { name: "a UTF-8 character cut between messages", messages: [[65, 0xe2], [0x96], [0x92, 66]], text: "A▒B" },
  { name: "a lead byte that no continuation follows, and code page 437 from there on",
    messages: [[0xe2, 65], [0xc3], [0xcd, 0xbb]], text: "ΓA├═╗" },
  { name: "overlong and surrogate forms are code page 437", messages: [[0xc0, 0x80, 0xed, 0xa0, 0x80]], text: "└ÇφáÇ" },
  { name: "255 and the bytes from 128", messages: [[0xff, 0x80, 0x9b]], text: "\u00a0Ç¢" },
];
for (const { name, messages, text } of TEXTS) {
  const decoder = new page.BoardText();
  const shown = messages.map((message) => decoder.decode(Uint8Array.from(message))).join("");
  check(shown === text, `${name}: ${JSON.stringify(shown)}, not ${JSON.stringify(text)}`);
}
finish("the page's telnet end answers as a client, and shows UTF-8 and code page 437");

#pragma once
// The game protocol's message classes and codes: what the game server and the
// table client say to each other. Both sides use these names; neither writes a
// code as a bare number. A line is "<class>" or "103 <code> <fields>", with single
// blanks between tokens and no line break.

// Message classes: the first token of every line.
enum GameMessageClass : int {
    SYSTEM_NOTICE_1 = 102,    // S->C, nothing read
    SESSION_DATA = 103,       // both ways: a code, then that code's fields
    JOIN_REQUEST = 104,       // C->S: game code, account, nickname
    QUIT_REQUEST = 105,       // C->S: "105"
    SYSTEM_NOTICE_2 = 106,    // S->C, nothing read
    JOIN_SUCCESS = 107,       // S->C: protocol tag "2007", one more token
    SERVICE_CODE = 123,       // host->S before the join line
    DISCONNECT_REQUEST = 200, // C->S: "200"
};

// The game code of the join request and the protocol tag the server answers with.
inline constexpr const char* GAME_CODE = "kzt50931";
inline constexpr const char* PROTOCOL_TAG = "2007";

// Codes the server sends inside class 103.
enum ServerCode : int {
    SC_SERVERINFO = 148,
    SC_ACCEPT = 150,
    SC_REJECT = 151,
    SC_STARTGAME = 152,
    SC_NEWHAND = 153,
    SC_RESETTABLE = 154,
    SC_ALERT = 155,
    SC_PLAYERLIST = 156,
    SC_PLAYERJOIN = 157,
    SC_PLAYERLEAVE = 158,
    SC_PLAYERTYPE = 161,
    SC_CHIEF = 162,
    SC_USERRECORD = 163,
    SC_USERMEDAL = 165,
    SC_LIMITOUT = 167,
    SC_KICKOUT = 168,
    SC_CHAT = 171,
    SC_SCORETEMPLATE = 172,
    SC_LISTROUND = 173,
    SC_DICE = 174,
    SC_ASSIGNSEAT = 175,
    SC_LISTSEAT = 176,
    SC_BREAKWALL = 177,
    SC_BUHUAEND = 178,
    SC_DEALTILE = 179,
    SC_TURN = 180,
    SC_DRAWTILE = 181,
    SC_DROPTILE = 182,
    SC_ADDTILE = 183,
    SC_BUHUA = 184,
    SC_CHIPAI = 185,
    SC_PENGPAI = 186,
    SC_MINGGANG = 187,
    SC_ANGANG = 188,
    SC_BUGANG = 189,
    SC_TINGPAI = 190,
    SC_SHOWHAND = 191,
    SC_LISTSUIT = 192,
    SC_LISTFLOWER = 193,
    SC_LISTSTOCKPILE = 194,
    SC_HUPAI = 195,
    SC_LIUJU = 196,
    SC_BONUS = 197,
    SC_MONEY = 198,
    SC_RESULT = 199,
    SC_NEXTGAME = 200,
    SC_AUTO = 201,
    SC_PAUSE = 202,
    SC_PHRASE = 203,
    SC_EVENT = 204,
    SC_TONE = 205,
    SC_EXIT = 207,
    SC_RISESTAKE = 208,
    SC_SHOWTOKEN = 211,
    SC_ITEMLIST = 212,
    SC_REPLY = 213,
    SC_BUYDONE = 214,
    SC_TOKENCOUNT = 215,
    SC_SEATWIND = 217,
    SC_TEMPER = 219,
    SC_SHUFFLE_END = 224,
    SC_GIVE_TILE = 225,
    SC_RETRACT_TILE = 226,
    SC_REMOVE_TILE = 227,
    SC_RECEIVE_TILE = 228,
    SC_SHUFFLE_BEGIN = 229,
    SC_MAHJONGOPTION = 230,
    SC_LISTHAND = 231,
    SC_NOTICE = 232,
    SC_LUCKYTILE = 233,
    SC_READYCHECK = 235,
    SC_QUEST_INFO = 237,
};

// The server code range; codes in it that are not named above are ignored.
inline constexpr int SC_FIRST = 148;
inline constexpr int SC_LAST = 237;

// Codes the client sends inside class 103.
enum ClientCode : int {
    CS_ACCEPTUSER = 103,
    CS_REJECTUSER = 104,
    CS_TABLESETTING = 105,
    CS_SCORETEMPLATE = 106,
    CS_JOINACK = 107,
    CS_STARTPLAYING = 108,
    CS_KICKUSER = 111,
    CS_QUERYRECORD = 112,
    CS_QUERYUSER = 114,
    CS_CHAT = 118,
    CS_SEATARRANGED = 119,
    CS_READYTOPLAY = 120,
    CS_REQUESTDRAW = 121,
    CS_DISCARD = 122,
    CS_SHOWFLOWER = 124,
    CS_MAKESEQUENCE = 125,
    CS_MAKETRIPLET = 126,
    CS_MAKEQUADRUPLET = 127,
    CS_MAKECONCEALEDQUADRUPLET = 128,
    CS_UPGRADETOQUADRUPLET = 129,
    CS_DECLAREWINPATTERN = 130,
    CS_DECLAREWIN = 131,
    CS_PASS = 132,
    CS_READYTONEXTPLAY = 134,
    CS_READYTONEXTROUND = 135,
    CS_SERVERTAKEOVER = 136,
    CS_PAUSEGAME = 137,
    CS_PLAYSPEECH = 138,
    CS_PLAYEFFECT = 139,
    CS_TONE = 140,
    CS_ALIVEMESSAGE = 141,
    CS_ACK = 143,
    CS_USEITEM = 144,
    CS_ITEMSELECTED = 145,
    CS_PLAYTEMPER = 218,
    CS_ABANDONTOSHUFFLE = 220,
    CS_RETRACTFROMSHUFFLE = 221,
    CS_SHUFFLEPRIVATEHANDDONE = 222,
    CS_PRIVATEHANDSHUFFLEDONE = 223,
    CS_CYCLEREPORTREADED = 236,
};

// Option ids of SC_MAHJONGOPTION: the actions the player may take now. Option id
// n sets bit (1 << n) of the allowed-action mask.
enum MahjongOptionId : int {
    MJO_DISCARD = 0,    // k, then k ints
    MJO_SHOWFLOWER = 1, // k, then k ints
    MJO_WIN_FIRST = 2,  // 2, 3 and 4: win; no fields
    MJO_WIN_LAST = 4,
    MJO_UPGRADE = 5,        // one code
    MJO_CONCEALED_KONG = 6, // four codes
    MJO_EXPOSED_KONG = 7,   // three codes
    MJO_SEQUENCE_FIRST = 8, // 8, 9 and 10: two codes (the hand's tiles)
    MJO_SEQUENCE_LAST = 10,
    MJO_TRIPLET = 11,     // two codes
    MJO_DRAW = 13,        // no fields
    MJO_READY = 15,       // no fields
    MJO_READY_SHOWN = 16, // no fields
    MJO_REPORT_PASS = 17, // no fields; ids above carry none either
};

// The bit of option `id` in the allowed-action mask.
constexpr int MahjongOptionBit(int id) {
    return 1 << id;
}

#pragma once
// The key names of the 58 scoring items, by item number: the template files the
// host reads and writes hold one "NAME value" line each, and the score detail
// dialog shows the same items.
inline constexpr int SCORE_ITEM_COUNT = 58;

inline constexpr const char* kScoreItemNames[SCORE_ITEM_COUNT] = {
    "ZHUANGJIA",    "LIANZHUANG",     "LAZHUANG",        "ZIMO",
    "MENQING",      "MENQINGZIMO",    "TIANHU",          "DIHU",
    "RENHU",        "DASIXI",         "XIAOSIXI",        "DASANYUAN",
    "XIAOSANYUAN",  "WUANKE",         "SIANKE",          "SANANKE",
    "ZIYISE",       "QINGYISE",       "HUNYISE",         "DUIDUIHU",
    "PINGHU",       "QUANQIUREN",     "GANGSHANGKAIHUA", "HAIDIMOYUE",
    "HAIDILAOYU",   "BAXIANGUOHAI",   "QIQIANGYI",       "HUAGANG",
    "QIANGGANG",    "SANYUAN",        "HUAPAI",          "QUANFENG",
    "MENFENG",      "JIANHUAJIANTAI", "JIANFENGJIANTAI", "WUZIWUHUA",
    "GANGPAI",      "ANGANG",         "BIANDATINGPAI",   "ZHONGDONGTINGPAI",
    "DANQITINGPAI", "HANTING",        "HANTINGXIANPAI",  "QINGLAOTOU",
    "HUNLAOTOU",    "CHUNQUANDAIYAO", "HUNQUANDAIYAO",   "DUANYAOJIU",
    "YIQITONGGUAN", "SANSETONGSHUN",  "SANSETONGKE",     "LUCKYTILE",
    "BONUSEND",     "HEJUBEGIN",      "YILUGUIXI",       "SIFENGLIANDA",
    "JIUYAOJIUHE",  "SIGANGHEPAI",
};

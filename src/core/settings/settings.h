#pragma once

#include <QDate>
#include <QString>

#include <array>
#include <optional>

namespace tabulon {

// A three-state box: unchecked, checked, or grayed ("any").
enum class TriState { Unchecked = 0, Checked = 1, Grayed = 2 };

// Section "site": where the program finds the site. Not one of the
// window's options; read from the settings file with the others.
struct SiteConfig
{
    QString base = QStringLiteral("https://boardgamegeek.com");
    QString crowdfunding_base = QStringLiteral("https://www.kickstarter.com");
    QString version_url; // empty: the version check is skipped
    QString program_page;
};

// Settings that choose one item of a list store the item's index; these name
// the items, with the stored integer as their value. A stored value that no
// item stands for is kept as it is, and each reader says what it means.
enum class Genre : int { Boardgames = 0, RPGs = 1, RPGItems = 2, Videogames = 3, Accessories = 4 };
inline constexpr int kGenreCount = 5;
enum class ImagesMode : int { None = 0, Name = 1, PathAndName = 2 };
// Low: the site's thumbnail; Standard: the site's picture.
enum class ImageResolution : int { Low = 0, Standard = 1 };
enum class GamesChoice : int { All = 0, OnlyGames = 1, OnlyExpansions = 2 };
// How a source's games are combined with the ID list.
enum class ListAction : int { Rep = 0, Add = 1, Sub = 2, And = 3, Mis = 4, Mer = 5 };
// Which sales the average price counts: all, or those of the last days.
enum class PricePeriod : int { AllListings = 0, DaysAgo = 1 };

// Every option of sections "main" and "setup" of tabulon.ini, with its
// default. Front ends bind their controls to these fields; operations read
// their options from here and nowhere else.
struct Settings
{
    // Defaults whose value depends on the program folder (paths) are filled
    // by this factory; programFolder ends with a separator.
    static Settings defaults(const QString &programFolder);

    // The program folder the settings belong to (with a separator; set by
    // defaults(), never stored): relative path settings name files and
    // folders under it, wherever the program was started from.
    QString programFolder;
    // A path setting as a real path: expanded (ExpandPath), and a relative
    // one taken under the program folder. Every reader and writer of a path
    // setting goes through these.
    QString dataPath(const QString &value) const;
    // The same for a folder setting, with a trailing separator.
    QString dataFolder(const QString &value) const;

    // --- section "main" --------------------------------------------------
    std::optional<int> main_left; // none: centred on the screen
    std::optional<int> main_top;
    QString user;
    QString large_coll;
    QString geeklist;
    bool geeklist_extra = false;
    QString family;
    Genre genre = Genre::Boardgames;
    QString cartomatscript;
    QString printtemplate;
    QString start;
    QString end;
    QString xmlpath;
    QString userpath;
    QString imagespath;
    QString geeklistspath;
    QString csvpath;
    QString result;
    QString result2;
    QString change;
    QString modify;
    QString cartomatpath;
    ImagesMode images = ImagesMode::PathAndName;
    ImageResolution resolution = ImageResolution::Low;
    GamesChoice games = GamesChoice::All;
    bool newgames = false;
    bool descri = true;
    bool overxml = false;
    bool overimg = false;
    bool overqr = false;
    bool download_tag = false;
    bool persnam = false;
    bool persimg = false;
    bool recobest = true;
    bool brndetail = false;
    bool firstdesi = true;
    bool firstpubl = true;
    bool firstarti = true;
    TriState tag_own = TriState::Checked;
    TriState tag_prev = TriState::Grayed;
    TriState tag_trade = TriState::Grayed;
    TriState tag_want = TriState::Grayed;
    TriState tag_toplay = TriState::Grayed;
    TriState tag_tobuy = TriState::Grayed;
    TriState tag_wish = TriState::Grayed;
    TriState tag_pre = TriState::Grayed;
    bool limitdesc = true;
    bool checkver = true;
    bool price = true;
    bool qrcode = false;
    bool removedup = false;
    bool countdup = false;
    bool countduprem = false;
    bool filtered = false;
    QString tagplay_no = QStringLiteral("N");
    QString tagplay_yes = QStringLiteral("P");
    QString tagplay_reco = QStringLiteral("R");
    QString tagplay_best = QStringLiteral("B");
    int chardesc = 512;
    int cartomat = 0;
    ListAction action = ListAction::Rep;
    // Read-only display switches: read, never written.
    bool full = false;
    bool dezu = false;
    bool hiddenfeature = false;
    // Special characters (quoted strings in the file, so blanks survive).
    QString sepa_designer = QStringLiteral(", ");
    QString sepa_publisher = QStringLiteral(", ");
    QString sepa_artist = QStringLiteral(", ");
    QString sepa_mechanic = QStringLiteral("\\13\\");
    QString sepa_category = QStringLiteral("\\13\\");
    QString sepa_domain = QStringLiteral("\\13\\");
    QString sepa_family = QStringLiteral("\\13\\");
    QString sepa_expansion = QStringLiteral("\\13\\");
    QString sepa_other_names = QStringLiteral("\\13\\");
    QString prefix_tags = QStringLiteral("<");
    QString sepa_tags = QStringLiteral(", ");
    QString postfix_tags = QStringLiteral(">");
    QString qu_separator = QStringLiteral("\\34\\");
    QString nl_separator = QStringLiteral("\\13\\");
    bool field_char_replace = true;
    QString bgggame = QStringLiteral("https://boardgamegeek.com/boardgame/");
    bool use_brief = true;
    bool down_votes = false;
    bool down_votes_ext = false;
    bool down_plays = false;
    bool down_playu = false;
    bool down_play_user = false;
    bool down_lang = false;
    bool exp_status = false;
    bool exp_users = false;
    bool skip_others = false;
    bool image_names = false;
    bool date_range = true;
    QDate date_start = QDate(QDate::currentDate().year(), 1, 1);
    QDate date_end = QDate(QDate::currentDate().year(), 12, 31);
    bool auto_load = false;
    bool always_retry = true;
    // Games that need a download are asked for 20 at a time.
    bool single_call = true;
    bool only_files = false;
    bool valid_xml = true;
    QString script_file;
    int games_pool_top = 5;
    int games_pool_bot = 5;
    int users_pool = 10;
    int tobuy_pool = 20;
    bool buddies_pool = false;
    QString buddies_user;
    QDate from_date = QDate(2000, 1, 1);
    int wait = 2000;
    int reload = 0;
    bool airplane_mode = false;
    // Threads that load games (reading and parsing cached documents), the
    // loader's own counted; 0: one reader per core besides the loader's.
    int load_threads = 0;
    bool engine_alt = false;
    // Defaults to off when the card program was found, on otherwise; the
    // settings reader applies that rule when the key is absent.
    bool save_unicode = true;
    int plays_cap = 100000;
    QString last_profile;
    bool save_alt_result = true;
    bool save_alt_cat = true;
    bool save_alt_mec = true;
    bool save_alt_dom = true;
    bool save_alt_fam = true;
    // Kept in "main" by the style selection and the users dialog.
#ifdef Q_OS_WIN
    QString style = QStringLiteral("Windows");
#else
    // Elsewhere the "Windows" look draws a grayed ("any") box much like a
    // checked one; Fusion tells the three states apart at a glance.
    QString style = QStringLiteral("Fusion");
#endif
    QString guild;

    // --- section "setup" -------------------------------------------------
    bool show_path = false;
    std::array<QString, 5> curr = {QStringLiteral("USD"), QStringLiteral("EUR"),
                                   QStringLiteral("GBP"), QString(), QString()};
    std::array<double, 5> conv = {1, 0, 0, 0, 0};
    PricePeriod prices = PricePeriod::AllListings;
    int days = 365;

    // The eight collection-status boxes as one string of "0", "1", "2".
    QString optionString() const;
    // Sets the boxes from an option string; other characters leave a box as is.
    void setOptionString(const QString &s);
};

// The site's limits on the calls delay, lifted by the hidden features.
inline constexpr int kMinCallsDelayMs = 2000;
inline constexpr int kMaxCallsDelayMs = 120000;
// The calls delay in force: the stored one within the site's limits, or as
// stored (never below 0) with the hidden features on. Every wait between
// requests uses this, never the stored value.
int CallsDelayMs(const Settings &settings);
int CallsDelayMs(int wait, bool hiddenFeature);
// What to tell the person when the stored delay is not the one in force
// ("The calls delay of 500 ms is below the site's limit: 2000 ms is
// used."); empty when it is.
QString CallsDelayNotice(const Settings &settings);

} // namespace tabulon

#include "service/reader.h"

#include "base/apperror.h"
#include "base/gbk.h"
#include "base/savefile.h"
#include "service/catalogue.h"
#include "service/listmodel.h"
#include "service/resultcounter.h"
#include "service/settings.h"
#include "service/userdataimport.h"
#include "userdata/exchange.h"
#include "userdata/userstore.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

const QString noResults = QStringLiteral("没有检索结果,请检查输入内容是否有误?");
// How many other texts a poem lists under it.
constexpr std::size_t otherTextsShown = 5;

Poem poemOf(const Catalogue::Heading &heading) {
    Poem poem;
    poem.id = heading.id;
    poem.title = gbk::decode(heading.tm);
    poem.author = gbk::decode(heading.zz);
    poem.dynasty = gbk::decode(heading.nd);
    poem.genre = gbk::decode(heading.tc);
    poem.category = gbk::decode(heading.lb);
    poem.contentRequest = gbk::decode(heading.contentRequest);
    return poem;
}

void addContent(Poem &poem, const PoemRecord &record) {
    poem.hasContent = true;
    poem.text = gbk::decode(record.nr);
    poem.notes = gbk::decode(record.zs);
    poem.translation = gbk::decode(record.yw);
    poem.appreciation = gbk::decode(record.jx);
    poem.hasPoet = record.hasPoet;
    poem.biography = gbk::decode(record.js);
}

} // namespace

struct Reader::Kept {
    KeptPoem poem;
};

Reader::Reader(QObject *parent)
    : QObject(parent), m_catalogue(std::make_unique<Catalogue>()),
      m_userData(std::make_unique<UserStore>(UserStore::defaultPath())) {
    m_catalogue->setFameOrder(Settings().fameOrder());
    m_catalogue->openContent();
}

Reader::~Reader() = default;

void Reader::relay(const std::function<void()> &work) {
    try {
        work();
    } catch (...) {
        if (!m_relayed)
            m_relayed = std::current_exception();
    }
}

void Reader::rethrowRelayed() {
    if (m_relayed)
        std::rethrow_exception(std::exchange(m_relayed, nullptr));
}

void Reader::openIndex() {
    m_catalogue->openIndex();
    try {
        m_workCount = m_catalogue->workCount();
    } catch (const AppError &) {
        m_workCount = 0; // the caption keeps its words; the lists say what is wrong
    }
}

bool Reader::fameOrder() const {
    return m_catalogue->fameOrder();
}

void Reader::setFameOrder(bool on) {
    Settings().setFameOrder(on);
    m_catalogue->setFameOrder(on);
    const Catalogue::Reordered done = m_catalogue->reorder();
    if (done.results)
        emit resultsReordered();
    if (done.poetWorks)
        emit poetWorksOpened();
}

bool Reader::catalogueCanHold(char32_t c) {
    return !gbk::encodeChar(c).isEmpty();
}

QString Reader::firstLine(qint64 id) {
    try {
        return gbk::decode(m_catalogue->firstLine(id));
    } catch (const AppError &) {
        return {}; // a tooltip says nothing rather than stop the window
    }
}

QString Reader::rowTip(qint64 id) {
    try {
        const QString line = gbk::decode(m_catalogue->firstLine(id));
        return line.isEmpty() ? line
                              : sourcedLine(gbk::decode(m_catalogue->collectionOf(id)), line);
    } catch (const AppError &) {
        return {}; // a tooltip says nothing rather than stop the window
    }
}

QList<Poem::OtherText> Reader::otherTextsOf(qint64 id, const QByteArray &title,
                                            const QByteArray &author) {
    QList<Poem::OtherText> out;
    try {
        const std::vector<qint64> others = m_catalogue->otherTexts(title, author, id);
        for (std::size_t i = 0; i < others.size() && i < otherTextsShown; ++i)
            out.append({others[i], gbk::decode(m_catalogue->firstLine(others[i])),
                        gbk::decode(m_catalogue->collectionOf(others[i]))});
    } catch (const AppError &) {
        return {}; // the poem is shown without the line rather than not at all
    }
    return out;
}

void Reader::openStartLists() {
    m_catalogue->openStartLists();
    emit startListsOpened();
    sayIfPoetsMissing();
}

void Reader::sayIfPoetsMissing() {
    if (m_catalogue->hasPoets() || std::exchange(m_noPoetsSaid, true))
        return;
    emit problem(
        Severity::Information,
        QStringLiteral("这个诗词库缺少诗人表（可能已损坏）：作品照常显示，但没有作者小传，"
                       "按朝代检索也列不出诗人。用 sici-build 重新生成诗词库后即可恢复。"));
}

ListModel *Reader::listModel(List which, QObject *owner) {
    ListModel *model = nullptr;
    switch (which) {
    case List::AllWorks:
        model = new ListModel(m_catalogue->list(Catalogue::List::AllWorks), owner);
        break;
    case List::Poets:
        return new ListModel(m_catalogue->list(Catalogue::List::Poets), owner);
    case List::PoetWorks:
        model = new ListModel(m_catalogue->list(Catalogue::List::PoetWorks), owner);
        break;
    case List::Results:
        model = new ListModel(m_catalogue->list(Catalogue::List::Results), owner);
        break;
    case List::Favourites:
        model = new ListModel(m_userData->favouritesList(), owner);
        break;
    case List::History:
        model = new ListModel(m_userData->historyList(), owner);
        break;
    }
    // Every list of works: a row's tooltip is its work's first line and collection, which
    // tell apart the texts of one title.
    model->toolTip = [this, model](int row) {
        bool isId = false;
        const qint64 id = model->keyAt(row).toLongLong(&isId);
        return isId ? rowTip(id) : QString();
    };
    return model;
}

QByteArray Reader::searchTerm(const QString &typed) {
    const QByteArray term = m_catalogue->searchTerm(typed);
    if (const std::optional<QString> problem = m_catalogue->takeFoldProblem()) {
        emit this->problem(
            Severity::Error,
            QStringLiteral("无法加载繁体转简体的数据（%1），繁体字将按原样查找。").arg(*problem));
    }
    return term;
}

void Reader::resultsOf(bool listed, bool found, bool warnWhenEmpty) {
    if (listed)
        emit resultsOpened(found);
    if (!found && warnWhenEmpty)
        emit problem(Severity::Warning, noResults);
}

void Reader::sayCount(std::optional<qint64> count, const QByteArray &countStatement) {
    if (m_counter)
        m_counter->cancel(); // a count of the list before is of no use now
    if (count) {
        // Nothing found is said in its box.
        emit said(*count > 0 ? QStringLiteral("找到 %1 首").arg(*count) : QString());
        return;
    }
    emit said(QString());
    if (countStatement.isEmpty())
        return;
    if (!m_counter) {
        m_counter =
            std::make_unique<ResultCounter>(m_catalogue->indexPath(), Catalogue::indexKey());
        connect(m_counter.get(), &ResultCounter::counted, this,
                [this](qint64 works) { emit said(QStringLiteral("找到 %1 首").arg(works)); });
    }
    m_counter->count(countStatement);
}

void Reader::quickSearch(SearchBy by, const QString &typed) {
    const QByteArray text = searchTerm(typed);
    if (text.isEmpty()) {
        emit problem(Severity::Warning, QStringLiteral("请输入要查询的内容?"));
        return;
    }
    Catalogue::Outcome outcome;
    switch (by) {
    case SearchBy::Title:
        m_highlightTerm.clear();
        outcome = m_catalogue->titleSearch(text);
        break;
    case SearchBy::Author:
        m_highlightTerm.clear();
        outcome = m_catalogue->authorSearch(text);
        break;
    case SearchBy::Content:
        // Two characters at least: two bytes each in catalogue text.
        if (text.size() < 4) {
            emit problem(Severity::Warning, QStringLiteral("查内容至少要输入两个汉字！"));
            return;
        }
        m_highlightTerm = gbk::decode(text);
        outcome = m_catalogue->contentSearch(text);
        break;
    }
    resultsOf(outcome.listed, outcome.found, true);
    if (outcome.listed)
        sayCount(outcome.count, outcome.countStatement);
}

void Reader::advancedSearch(const Conditions &choices, const QString &hintText) {
    indexsql::AdvancedConditions conditions;
    conditions.dynasty = gbk::encode(choices.dynasty);
    conditions.genre = gbk::encode(choices.genre);
    conditions.category = gbk::encode(choices.category);
    // A box that still shows its hint, even with spaces around it, sets no condition.
    const QByteArray hint = gbk::encode(hintText);
    const QByteArray author = searchTerm(choices.author);
    if (!author.isEmpty() && author != hint) {
        m_highlightTerm = gbk::decode(author);
        conditions.author = author;
    }
    const QByteArray title = searchTerm(choices.title);
    if (!title.isEmpty() && title != hint) {
        m_highlightTerm = gbk::decode(title);
        conditions.title = title;
    }
    if (conditions.dynasty.isEmpty() && conditions.genre.isEmpty() &&
        conditions.category.isEmpty() && conditions.author.isEmpty() &&
        conditions.title.isEmpty()) {
        emit problem(Severity::Warning, QStringLiteral("请设置要搜索的内容?"));
        return;
    }
    const Catalogue::Outcome outcome = m_catalogue->advancedSearch(conditions);
    resultsOf(outcome.listed, outcome.found, true);
    if (outcome.listed)
        sayCount(outcome.count, outcome.countStatement);
}

void Reader::filterTitles(const QString &typed) {
    const QByteArray text = searchTerm(typed);
    m_highlightTerm.clear();
    // Typing a letter or a digit alone lists nothing: the filter waits for a character.
    if (!gbk::hasDoubleByteChar(text))
        return;
    const Catalogue::Outcome outcome = m_catalogue->filterTitles(text);
    resultsOf(outcome.listed, outcome.found, false);
    // Not counted as the user types: the word said of the list before goes.
    if (outcome.listed)
        sayCount(std::nullopt, {});
}

void Reader::rhymeSearch(int group) {
    m_highlightTerm.clear();
    if (!m_catalogue->hasRhymes()) {
        emit problem(Severity::Information,
                     QStringLiteral("这个诗词库没有韵部数据（由较早的程序生成），不能列出同韵的诗。"
                                    "用新版的 sici-build 重新生成诗词库后即可。"));
        return;
    }
    const Catalogue::Outcome outcome = m_catalogue->rhymeSearch(group);
    resultsOf(outcome.listed, outcome.found, true);
    if (outcome.listed)
        sayCount(outcome.count, outcome.countStatement);
}

const QHash<char32_t, int> &Reader::rhymeUses() {
    return m_catalogue->rhymeUses();
}

void Reader::listTuneWorks(const QString &tune) {
    m_highlightTerm.clear();
    const Catalogue::Outcome outcome = m_catalogue->tuneWorks(tune);
    resultsOf(outcome.listed, outcome.found, true);
    if (outcome.listed)
        sayCount(outcome.count, outcome.countStatement);
}

void Reader::listDynastyPoets(const QString &dynasty) {
    m_catalogue->listDynastyPoets(dynasty);
    emit poetsOpened();
}

void Reader::listPoetWorks(const QString &poet) {
    m_catalogue->listPoetWorks(gbk::encode(poet));
    emit poetWorksOpened();
}

std::optional<Poem> Reader::poem(qint64 id) {
    const std::optional<Catalogue::Heading> heading = m_catalogue->heading(id);
    if (!heading)
        return std::nullopt;
    Poem poem = poemOf(*heading);
    if (const std::optional<PoemRecord> record = m_catalogue->record(*heading))
        addContent(poem, *record);
    return poem;
}

void Reader::showWork(qint64 id) {
    const std::optional<Catalogue::Heading> heading = m_catalogue->heading(id);
    if (!heading)
        return;
    Poem poem = poemOf(*heading);
    emit poemOpening(poem);
    const std::optional<PoemRecord> record = m_catalogue->record(*heading);
    if (record)
        addContent(poem, *record);
    poem.otherTexts = otherTextsOf(poem.id, heading->tm, heading->zz);
    m_shown = poem;
    m_kept = std::make_unique<Kept>(
        Kept{KeptPoem{heading->id, heading->tm, heading->zz, heading->nd,
                      record ? Catalogue::firstLineOf(record->nr) : QByteArray()}});
    // The strip's word lasts until the next poem: a count still under way is not said.
    if (m_counter)
        m_counter->cancel();
    emit poemShown(*m_shown);
    rethrowRelayed();
    QList<qint64> otherTexts;
    try {
        for (const qint64 other : m_catalogue->textsOfPoem(poem.id))
            otherTexts.append(other);
    } catch (const AppError &) {
        // the poem still goes into the history, as a text of its own
    }
    saveUserData(
        [this, &otherTexts](UserStore &store) { store.recordOpened(m_kept->poem, otherTexts); },
        true);
    UserStore *store = userStore();
    emit shownFavouriteChanged(store && inFavouriteFolder(*store, m_kept->poem.id));
    if (store)
        emit historyChanged();
    rethrowRelayed();
    sayIfPoetsMissing();
}

bool Reader::hasTones() {
    return m_catalogue->hasTones();
}

std::optional<tone::CatalogueTones> Reader::shownTones() {
    if (!m_shown)
        return std::nullopt;
    return tonesOf(*m_shown);
}

std::optional<tone::CatalogueTones> Reader::tonesOf(const Poem &poem) {
    if (!poem.hasContent)
        return std::nullopt;
    return tone::CatalogueTones{m_catalogue->workTones(poem.id), &m_catalogue->characterTones()};
}

UserStore *Reader::userStore() {
    if (m_userDataFailed)
        return nullptr;
    if (!m_userData->isOpen()) {
        try {
            m_userData->open();
        } catch (const AppError &error) {
            m_userDataProblem = error.message();
            // A damaged file may have been set aside before the new one failed: where it is
            // must be said, or it looks lost.
            const QString aside =
                m_userData->movedAside().isEmpty()
                    ? QString()
                    : QStringLiteral("原来的文件已损坏，已原样保存为 %1。\n")
                          .arg(QDir::toNativeSeparators(m_userData->movedAside()));
            // What the file holds can still be shown and exported where it can be read.
            bool readable = true;
            try {
                m_userData->openReadOnly();
            } catch (const AppError &) {
                readable = false;
            }
            m_userDataFailed = !readable;
            emit problem(Severity::Error,
                         QStringLiteral("无法打开收藏与阅读记录（%1）：%2\n%3阅读不受影响，")
                                 .arg(QDir::toNativeSeparators(m_userData->path()),
                                      withFullStop(m_userDataProblem), aside) +
                             (readable ? QStringLiteral("已有的收藏与阅读记录可以查看和导出，"
                                                        "但这次运行中的改动不会保存。")
                                       : QStringLiteral("但这次运行中的收藏与阅读记录不会保存。")));
            return readable ? m_userData.get() : nullptr;
        }
        if (!m_userData->movedAside().isEmpty())
            emit problem(Severity::Warning,
                         QStringLiteral("收藏与阅读记录的文件已损坏，已原样保存为 %1，"
                                        "并新建了一个空的。")
                             .arg(QDir::toNativeSeparators(m_userData->movedAside())));
    }
    return m_userData.get();
}

UserStore *Reader::writableStore() {
    UserStore *store = userStore();
    return store && !store->isReadOnly() ? store : nullptr;
}

UserStore &Reader::changeableStore() {
    if (UserStore *store = writableStore())
        return *store;
    // Said in the stop box, which gives it its full stop.
    throw AppError(QStringLiteral("收藏与阅读记录无法打开（%1），没有改动").arg(m_userDataProblem));
}

QString Reader::whyNoExport() {
    return userStore() ? QString()
                       : QStringLiteral("收藏与阅读记录无法打开（%1），没有可以导出的内容。")
                             .arg(m_userDataProblem);
}

QString Reader::whyNoImport() {
    return writableStore() ? QString()
                           : QStringLiteral("收藏与阅读记录无法打开（%1），没有导入任何内容。")
                                 .arg(m_userDataProblem);
}

bool Reader::userDataAvailable() {
    return userStore() != nullptr;
}

void Reader::saveUserData(const std::function<void(UserStore &)> &change, bool quietAfterFirst) {
    // A store that cannot be changed was said once, when it would not open.
    UserStore *store = writableStore();
    if (!store)
        return;
    try {
        change(*store);
    } catch (const AppError &error) {
        if (quietAfterFirst && std::exchange(m_historyFailureSaid, true))
            return;
        emit problem(Severity::Error,
                     QStringLiteral("未能保存到收藏与阅读记录：%1\n之前保存的内容没有改变。")
                         .arg(withFullStop(error.message())));
    }
}

bool Reader::isShownFavourite() {
    UserStore *store = m_kept ? userStore() : nullptr;
    return store && inFavouriteFolder(*store, m_kept->poem.id);
}

void Reader::checkShownFavourite() {
    if (m_kept && userStore())
        emit shownFavouriteChanged(inFavouriteFolder(*m_userData, m_kept->poem.id));
}

void Reader::toggleFavourite(std::optional<qint64> folder) {
    if (!m_kept)
        return;
    UserStore *store = writableStore();
    if (!store) {
        // Why was said once in a box; each press says it in the status strip.
        emit said(QStringLiteral("收藏与阅读记录无法打开，没有改动"));
        return;
    }
    qint64 target = folder ? *folder : favouriteFolder(*store);
    QString name;
    const QList<UserStore::Folder> folders = store->folders();
    for (const UserStore::Folder &f : folders) {
        if (f.id == target)
            name = f.name;
    }
    if (name.isEmpty()) {
        // Deleted by another copy of the reader since it was chosen: 我的收藏 takes it.
        target = folders.first().id;
        name = folders.first().name;
    }
    bool was = false;
    for (const UserStore::Folder &holding : store->foldersHolding(m_kept->poem.id))
        was = was || holding.id == target;
    bool done = false;
    saveUserData(
        [this, was, target, &done](UserStore &s) {
            if (was)
                s.removeFavourite(target, m_kept->poem.id);
            else
                s.addFavourite(target, m_kept->poem);
            done = true;
        },
        false);
    if (done)
        emit said(was ? QStringLiteral("已从「%1」取消收藏").arg(name)
                      : QStringLiteral("已收藏到「%1」").arg(name));
    emit shownFavouriteChanged(inFavouriteFolder(*store, m_kept->poem.id));
    emit favouritesChanged();
    rethrowRelayed();
}

QList<Reader::Folder> Reader::folders() {
    QList<Folder> folders;
    if (UserStore *store = userStore()) {
        for (const UserStore::Folder &folder : store->folders())
            folders.append(Folder{folder.id, folder.name, folder.poems});
    }
    return folders;
}

qint64 Reader::defaultFolder() {
    UserStore *store = userStore();
    return store ? store->defaultFolder() : 0;
}

QString Reader::folderNameProblem(const QString &name) {
    return UserStore::folderNameProblem(name);
}

qint64 Reader::addFolder(const QString &name) {
    return changeableStore().addFolder(name);
}

void Reader::renameFolder(qint64 folder, const QString &name) {
    changeableStore().renameFolder(folder, name);
}

void Reader::deleteFolder(qint64 folder) {
    changeableStore().deleteFolder(folder);
}

void Reader::clearHistory() {
    changeableStore().clearHistory();
}

void Reader::listFavourites(qint64 folder) {
    if (UserStore *store = userStore())
        store->listFavourites(folder);
}

void Reader::listHistory() {
    if (UserStore *store = userStore())
        store->listHistory();
}

QString Reader::exportUserData(const QString &path) {
    // Writing to a FIFO would wait for a reader, and a device is no file to keep.
    const QFileInfo target(path);
    if (target.exists() && !target.isFile())
        throw AppError(
            QStringLiteral("%1 不是普通文件，没有导出。").arg(QDir::toNativeSeparators(path)));
    if (const QString why = whyNoExport(); !why.isEmpty())
        throw AppError(why);
    UserStore *store = userStore();
    const QList<UserStore::Entry> entries = store->entries();
    const QString error = savefile::replace(path, exchange::toJson(entries, store->folderNames()));
    if (!error.isEmpty())
        throw AppError(QStringLiteral("无法写入 %1：%2，没有导出。")
                           .arg(QDir::toNativeSeparators(path), error));
    const auto favourites = std::count_if(entries.cbegin(), entries.cend(),
                                          [](const auto &e) { return !e.folder.isEmpty(); });
    return QStringLiteral("已导出 %1 条收藏、%2 条阅读记录到 %3。")
        .arg(favourites)
        .arg(entries.size() - favourites)
        .arg(QDir::toNativeSeparators(path));
}

QString Reader::importUserData(const QString &path, const ImportProgress &progress) {
    if (const QString why = whyNoImport(); !why.isEmpty())
        throw AppError(why);
    return userdataimport::run(*m_catalogue, *m_userData, path,
                               {progress.start, progress.step, progress.finish});
}

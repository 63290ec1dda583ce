#!/usr/bin/env bash
# Puts small faults into a copy of the tree, one at a time, builds it and runs the tests
# that concern the rule; prints for each whether the tests caught it ("killed") or not
# ("SURVIVED"). A list of faults the suite must see, for the rules that matter most. Run by
# hand; it takes a few minutes (one debug build of the copy, then one small rebuild a fault).
#   scripts/mutate.sh [NAME-PATTERN]     only the faults whose name matches (grep -E)
set -euo pipefail
cd "$(dirname "$0")/.."
source_tree=$PWD
only=${1:-}
work=${MUTATE_DIR:-/tmp/molanyinyuan-mutate}

# name @@ file @@ text to replace @@ what it becomes @@ tests to run (a CTest -R pattern).
# The texts may span lines; a line that begins "name @@ path.h or .cpp @@" begins a fault.
faults=$(cat <<'EOF'
0x80 taken as a GBK lead byte@@base/gbk.h@@return b >= 0x81 && b <= 0xFE;@@return b >= 0x80 && b <= 0xFE;@@tst_gbktext
the value stepped a byte at a time, not a character@@catalogue/gbklike.cpp@@const qsizetype vlen = gbk::charLength(v, vn, vi);@@const qsizetype vlen = 1;@@tst_gbktext
letters compared with their case@@catalogue/gbkpattern.cpp@@isAsciiLetter(c)))@@false))@@tst_gbktext
quotes not doubled in a literal@@catalogue/sqltext.cpp@@        if (c == quote)
            out.append(quote);@@        (void)quote;@@tst_statements|tst_search
a long value's length read with eight bits a byte@@catalogue/query.cpp@@for (int shift = 0;; shift += 7)@@for (int shift = 0;; shift += 8)@@tst_connection
blocks of rows laid over each other in a chunk@@catalogue/query.cpp@@    chunk.used += size;@@    chunk.used += 0;@@tst_connection|tst_search
a whole number too large for its tag kept as a number@@catalogue/query.cpp@@    if (zigzag >> 63)
        return false; // no room for the tag: kept as its text
@@@@tst_connection
staging stops after the first block@@service/catalogue.cpp@@for (; !hits.eof(); hits.next())@@for (int n = 0; !hits.eof() && n < 25; hits.next(), ++n)@@tst_search
translation and appreciation swapped@@service/catalogue.cpp@@record.yw = content.fieldByName(schema::translation);@@record.yw = content.fieldByName(schema::appreciation);@@tst_search
notes from a wrong column@@service/catalogue.cpp@@record.zs = content.fieldByName(schema::notes);@@record.zs = content.fieldByName(schema::text);@@tst_search
hidden grids not filled@@app/datagrid.cpp@@    if (!m_model)
        return;
    const QModelIndex root;@@    if (!m_model || !isVisible())
        return;
    const QModelIndex root;@@tst_search
Ctrl+End reads one block only@@app/datagrid.cpp@@        m_model->fetchAll();@@        m_model->fetchMore({});@@tst_keyboard|tst_search
HTTP/1.1 connection kept after Connection: close@@online/httpreply.cpp@@: !says("close");@@: true;@@tst_httpclient
request resent after part of the reply arrived@@online/httpclient.cpp@@waited && !reader.hasStarted() && !reader.isComplete()@@waited && !reader.isComplete()@@tst_httpclient
idle connection reused with stray bytes waiting@@online/httpclient.cpp@@ && m_socket->bytesAvailable() == 0;@@;@@tst_httpclient
Content-Length before chunked@@online/httpreply.cpp@@    if (header("Transfer-Encoding").toLower().contains("chunked")) {
        m_closeAfter@@    if (false) {
        m_closeAfter@@tst_httpclient
a body cut short taken as complete@@online/httpreply.cpp@@    case State::UntilClose:
        m_state = State::Done;@@    case State::UntilClose:
    case State::Body:
        m_state = State::Done;@@tst_httpclient
reply body limit ignored@@online/httpreply.cpp@@if (more <= m_maxBodySize - m_body.size())@@if (true)@@tst_httpclient|tst_onlineservices
error-page wait setting ignored@@online/httpclient.cpp@@errorPageWait.start(m_errorPageWaitMs);@@errorPageWait.start(2000);@@tst_httpclient
About page read not stopped at its limits@@online/pagefetch.cpp@@        if (m_reader->hasError()) {@@        if (false) {@@tst_commands
the About page's time not kept@@online/pagefetch.cpp@@    m_deadline.start(m_maxMilliseconds);@@    (void)m_maxMilliseconds;@@tst_httpclient
trailers not counted with the headers@@online/httpreply.cpp@@            else
                headersCanGrow(line.size());@@@@tst_httpclient
a long readme shown whole@@view/readme.cpp@@const bool cut = bytes.size() > maxReadmeBytes;@@const bool cut = false;@@tst_readme
a readme line given to the view whole@@view/shownlines.cpp@@if (column >= maxShownLineLength && !c.isLowSurrogate()) {@@if (false) {@@tst_readme
an About page line given to the view whole@@view/shownlines.cpp@@        if (text.size() <= maxShownLineLength)@@        if (true)@@tst_commands
control characters given to the view@@view/shownlines.cpp@@if (!control || u == u'\t'@@if (true || u == u'\t'@@tst_readme
folding changes what the catalogue holds@@search/simplifiedinput.cpp@@((kept && kept(original)) ||@@(false ||@@tst_traditionalinput
a search beyond GBK matches '?'@@service/catalogue.cpp@@QByteArray("\xFF\xFF")@@QByteArray("?")@@tst_traditionalinput
history keeps one more than its size@@userdata/userstore.cpp@@trim.bind(1, qint64(UserStore::historySize))@@trim.bind(1, qint64(UserStore::historySize + 1))@@tst_userstore
a newer exchange file taken@@userdata/exchange.cpp@@    if (fileVersion.toDouble() > version)@@    if (false)@@tst_userstore
a damaged store removed instead of kept aside@@userdata/userstore.cpp@@            moveAside(QStringLiteral("damaged"));@@            QFile::remove(m_path);@@tst_userstore
vertical commas set in the middle of their cells@@view/cardlayout.cpp@@cell.place = vertical && pauseOrStop(glyph) ? Place::UpperRight : Place::Centre;@@cell.place = Place::Centre;@@tst_card
the enumeration comma taken for a clause's end@@view/cardlayout.cpp@@    return oneOf(glyph, u"，。：；！？,.:;!?");@@    return oneOf(glyph, u"、，。：；！？,.:;!?");@@tst_card
a poem's notes set on the card as verse@@view/sharecard.cpp@@const QString verse = verseOf(line);@@const QString verse = line.trimmed();@@tst_card
half-width brackets set upright in a column@@view/cardlayout.cpp@@if (glyph.size() == 1 && QStringView(u",:;!?()[]{}").contains(glyph[0]))@@if (false)@@tst_card
classical words not preferred over the dictionary's@@pinyin/annotator.cpp@@cut.classicalCharacters += length;@@cut.classicalCharacters += 0;@@tst_pinyin
the spoken tone of 一 kept from a dictionary word@@pinyin/annotator.cpp@@if (c == U'一' || (c == U'不'@@if ((c == U'不'@@tst_pinyin
lines that stick taken for lines that do not@@pinyin/tonepattern.cpp@@known(above) && second != above)@@known(above) && second == above)@@tst_pinyin
readings copied with the poem@@view/readingpage.cpp@@        if (onlyReaderText)
            continue;@@        (void)onlyReaderText;@@tst_readingmode
tones kept for a text they do not match@@catalogue/tonetables.cpp@@if (tones.isEmpty() || hans != tones.size())@@if (tones.isEmpty())@@tst_tonetables
a character's tone agreed at 90 in 100@@catalogue/tonetables.cpp@@it->level * 100 >= marked * 95@@it->level * 100 >= marked * 90@@tst_tonetables
the health check takes any failure for damage@@userdata/userstore.cpp@@if (primary != SQLITE_OK && primary != SQLITE_NOTADB && primary != SQLITE_CORRUPT) {@@if (false) {@@tst_userstore|tst_favourites
imported times in the future kept as they are@@userdata/userstore.cpp@@const qint64 when = std::min(e.when, latest);@@const qint64 when = e.when;@@tst_userstore
a file replaced without checking the last flush@@base/savefile.cpp@@file.write(bytes) != bytes.size() || !file.flush() ||@@file.write(bytes) != bytes.size() ||@@tst_export
the search the pair index cannot answer keeps one block of hits@@service/catalogue.cpp@@        for (; !hits.eof(); hits.next())
            found->push_back@@        for (int n = 0; !hits.eof() && n < 25; hits.next(), ++n)
            found->push_back@@tst_search
the accepted form of a couplet's first line taken for a break@@pinyin/tonepattern.cpp@@            if (specialForm && p == s + 3)
                continue;@@            (void)specialForm;@@tst_pinyin|tst_readingmode
a biography's repeated paragraphs kept@@tools/builder/biography.cpp@@if (characters.isEmpty() || !seen.contains(characters)) {@@if (true) {@@tst_builder
EOF
)

echo "mutate: copying the tree to $work and building it once (debug)..."
mkdir -p "$work"
mkdir -p "$work/tree"
# Copied over the last copy, times kept: its build stays and rebuilds what changed.
tar -C "$source_tree" --exclude=./build --exclude=./cache --exclude=./data --exclude=./data-full --exclude=./data-default --exclude=./.git -cf - . | tar -C "$work/tree" -xf -
(cd "$work/tree" && cmake --preset debug >/dev/null && cmake --build --preset debug >"$work/build.log" 2>&1) ||
  { echo "mutate: the unchanged copy does not build, see $work/build.log" >&2; exit 1; }

# Perl splits the list and replaces each text literally.
survived=0
total=0
while IFS= read -r -d $'\0' record; do
  name=${record%%@@*}
  [ -n "$only" ] && ! grep -qE "$only" <<<"$name" && continue
  total=$((total + 1))
  file=$(RECORD="$record" perl -e 'my @f = split /\@\@/, $ENV{RECORD}, -1; print $f[1]')
  tests=$(RECORD="$record" perl -e 'my @f = split /\@\@/, $ENV{RECORD}, -1; print $f[4]')
  cp "$work/tree/$file" "$work/original"
  if ! RECORD="$record" perl -0pi -e '
        my @f = split /\@\@/, $ENV{RECORD}, -1;
        my ($from, $to) = ($f[2], $f[3]);
        $_ =~ s/\Q$from\E/$to/ or exit 3;' "$work/tree/$file"; then
    echo "NOT APPLIED  $name ($file: the text is no longer there; update the list)"
    cp "$work/original" "$work/tree/$file"
    continue
  fi
  if ! (cd "$work/tree" && cmake --build --preset debug >"$work/mutant.log" 2>&1); then
    echo "killed       $name (does not build)"
  elif (cd "$work/tree" && ctest --preset debug -R "$tests" >"$work/mutant.log" 2>&1); then
    echo "SURVIVED     $name (tests: $tests)"
    survived=$((survived + 1))
  else
    echo "killed       $name"
  fi
  cp "$work/original" "$work/tree/$file"
done < <(perl -0ne '
    # One record per fault.
    my @records; my $current = "";
    for my $line (split /\n/, $_) {
        if ($line =~ /^[^@]+\@\@[\w\/.]+\.(?:h|cpp)\@\@/) { push @records, $current if length $current; $current = $line; }
        else { $current .= "\n" . $line; }
    }
    push @records, $current if length $current;
    print join("\0", @records), "\0";' <<<"$faults")
# The copy's build ends as it began.
(cd "$work/tree" && cmake --build --preset debug >/dev/null 2>&1) || true
echo "mutate: $survived of $total faults survived"
[ "$survived" -eq 0 ]

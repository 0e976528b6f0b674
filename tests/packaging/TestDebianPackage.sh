#!/usr/bin/env bash
# The Debian package as an administrator and an operator meet it: built from this
# build folder with cpack, checked by lintian, installed with apt, used by an
# ordinary user from the home folder (the commands and the README's scheduler
# recipes), upgraded over a changed settings file and purged.
#
#   TestDebianPackage.sh BUILD_DIR SOURCE_DIR
#
# It installs the package on this machine and adds users, so it runs as root only
# (exit 77, skipped, otherwise) and never where brenviks is installed already.
set -euo pipefail

build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
conf=/etc/brenviks/brenviks.conf

fail() {
    echo "BŁĄD: $*" >&2
    exit 1
}
step() { echo "== $*"; }

if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: the package test installs the package and adds users: run it as root"
    exit 77
fi
if dpkg-query -W -f='${Status}' brenviks 2>/dev/null | grep -q 'installed'; then
    echo "SKIP: brenviks is installed on this machine; the test would replace it"
    exit 77
fi
for tool in cpack lintian apt-get dpkg-shlibdeps desktop-file-validate pdftotext runuser useradd; do
    command -v "$tool" >/dev/null || fail "brak programu $tool (scripts/deps.sh instaluje potrzebne pakiety)"
done

# Two runs at once would install and purge under each other.
exec 9>/tmp/brenviks-package-test.lock
flock 9

work=$(mktemp -d /tmp/brenviks-package-XXXXXX)
suffix=$$
member=bvkin$suffix
outsider=bvkout$suffix
group_existed=0
getent group brenviks >/dev/null && group_existed=1
installed=0

cleanup() {
    local code=$?
    set +e
    [ "$installed" -eq 0 ] || apt-get purge -y -q -o DPkg::Lock::Timeout=600 brenviks >/dev/null 2>&1
    for user in "$member" "$outsider"; do
        if id "$user" >/dev/null 2>&1; then
            pkill -KILL -u "$user" 2>/dev/null
            userdel -r "$user" 2>/dev/null
        fi
    done
    [ "$group_existed" -eq 1 ] || ! getent group brenviks >/dev/null || groupdel brenviks
    rm -rf "$work"
    exit "$code"
}
trap cleanup EXIT

# A command as USER in the home folder, with the bare environment the system's
# scheduler gives (no display), plus the test's locale.
as_user() {
    local user=$1
    shift
    local home
    home=$(getent passwd "$user" | cut -d: -f6)
    runuser -u "$user" -- env -i HOME="$home" USER="$user" LOGNAME="$user" SHELL=/bin/sh PATH=/usr/bin:/bin \
        LANG="${LANG:-C.UTF-8}" ${LC_ALL:+LC_ALL="$LC_ALL"} sh -c 'cd "$HOME" && exec "$@"' sh "$@"
}

step "Budowa pakietu (cpack)"
start=$(date +%s)
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >cpack.log 2>&1) || {
    cat "$work/cpack.log"
    fail "cpack nie zbudował pakietu"
}
echo "cpack: $(($(date +%s) - start)) s"
deb=$(ls "$work"/brenviks_*.deb)
version=$(dpkg-deb -f "$deb" Version)
arch=$(dpkg-deb -f "$deb" Architecture)
[ "$(basename "$deb")" = "brenviks_${version}_${arch}.deb" ] || fail "nazwa pakietu $(basename "$deb")"
debug=$work/brenviks_${version}_${arch}.debug
[ -f "$debug" ] || fail "brak pliku symboli $debug"

step "Zawartość pakietu"
unpacked=$work/unpacked
dpkg-deb -x "$deb" "$unpacked"
dpkg-deb -e "$deb" "$unpacked/DEBIAN"
program=$unpacked/usr/lib/brenviks/brenviks
[ "$(readlink "$unpacked/usr/bin/brenviks")" = ../lib/brenviks/brenviks ] || fail "/usr/bin/brenviks nie wskazuje programu"
[ "$(readlink "$unpacked/usr/lib/brenviks/brenviks.conf")" = "$conf" ] || fail "brenviks.conf obok programu nie wskazuje $conf"
grep -qx "$conf" "$unpacked/DEBIAN/conffiles" || fail "$conf nie jest plikiem konfiguracyjnym pakietu"
[ "$(stat -c %a "$unpacked$conf")" = 640 ] || fail "prawa $conf w pakiecie: $(stat -c %a "$unpacked$conf")"
# Stripped, and the symbols apart belong to this very program.
! readelf -S "$program" | grep -q '\.symtab' || fail "program w pakiecie nie jest okrojony"
readelf -S "$program" | grep -q '\.gnu_debuglink' || fail "program nie wskazuje pliku symboli"
build_id() { readelf -n "$1" 2>/dev/null | sed -n 's/.*Build ID: //p'; }
[ -n "$(build_id "$program")" ] && [ "$(build_id "$program")" = "$(build_id "$debug")" ] ||
    fail "plik symboli jest z innej budowy"
readelf -S "$debug" 2>/dev/null | grep -q '\.debug_info' || fail "plik symboli nie ma symboli"
head -1 "$unpacked/usr/share/doc/brenviks/copyright" |
    grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "copyright nie jest w formacie Debiana"
changelog_head=$(gzip -dc "$unpacked/usr/share/doc/brenviks/changelog.gz" | head -1)
[[ "$changelog_head" == "brenviks ($version) "* ]] || fail "changelog zaczyna się od „$changelog_head”, a pakiet ma wersję $version"
gzip -dc "$unpacked/usr/share/man/man1/brenviks.1.gz" | grep -q '^\.TH BRENVIKS 1' || fail "brak strony man"
desktop-file-validate "$unpacked/usr/share/applications/brenviks.desktop" || fail "plik .desktop niepoprawny"
for key in 'Name\[pl\]' 'Comment\[pl\]' 'Keywords' 'Keywords\[pl\]'; do
    grep -q "^$key=" "$unpacked/usr/share/applications/brenviks.desktop" || fail "plik .desktop bez $key"
done
depends=$(dpkg-deb -f "$deb" Depends)
# Computed from the program's libraries, and what it uses without linking.
for package in libqt6core6 libmariadbd19 libxlsxwriter4 mariadb-server-core qt6-translations-l10n adduser; do
    [[ ", $depends," == *", $package"[\ ,]* ]] || fail "Depends bez $package: $depends"
done
[ -n "$(dpkg-deb -f "$deb" Description | sed -n '2p')" ] || fail "brak rozszerzonego opisu"

step "lintian"
lintian --fail-on error,warning "$deb" || fail "lintian zgłasza błędy lub ostrzeżenia"

step "Instalacja (apt)"
installed=1
DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends -o DPkg::Lock::Timeout=600 "$deb" \
    >"$work/apt.log" 2>&1 || {
    cat "$work/apt.log"
    fail "apt nie zainstalował pakietu"
}
[ "$(stat -c '%U:%G %a' "$conf")" = "root:brenviks 640" ] || fail "$conf: $(stat -c '%U:%G %a' "$conf")"
[ -x /usr/bin/brenviks ] || fail "brak /usr/bin/brenviks"

step "Użytkownicy: $member (w grupie brenviks) i $outsider (poza nią)"
useradd -m -s /bin/sh -G brenviks "$member"
useradd -m -s /bin/sh "$outsider"
member_home=$(getent passwd "$member" | cut -d: -f6)
as_user "$member" cat "$conf" >/dev/null || fail "członek grupy brenviks nie czyta $conf"
! as_user "$outsider" cat "$conf" >/dev/null 2>&1 || fail "użytkownik spoza grupy czyta $conf"

# Outside the group a server connection, which needs the key of the passwords
# from that file, stops with the reason and the remedy.
outsider_config=$(getent passwd "$outsider" | cut -d: -f6)/.config/Brenvik\ S
as_user "$outsider" mkdir -p "$outsider_config"
as_user "$outsider" sh -c 'printf "[connect]\nserver=1\nhost=127.0.0.1\nport=9\nbase=BrenvikS\nuser=jan\npass=tajne\ncode=0\n" \
    > "$HOME/.config/Brenvik S/brenviks.ini"'
if as_user "$outsider" brenviks backup kopia.sql 2>"$work/outsider.err"; then
    fail "kopia bez dostępu do $conf się udała"
fi
grep -q "Brak dostępu do pliku ustawień instalacji $conf" "$work/outsider.err" &&
    grep -q "adduser $outsider brenviks" "$work/outsider.err" || {
    cat "$work/outsider.err"
    fail "brak jasnego komunikatu o braku dostępu do $conf"
}

step "Dane użytkownika, założone tak jak przy pierwszym uruchomieniu programu"
# The program's own start-up code in a separate program: it makes the database
# in the current folder exactly as the windowed program's first start does.
data_home="$member_home/.local/share/Brenvik S"
probe=$member_home/brenviks_dbprobe
install -o "$member" -m 755 "$build/bin/brenviks_dbprobe" "$probe"
as_user "$member" mkdir -p "$data_home"
in_data() { as_user "$member" sh -c 'cd "$HOME/.local/share/Brenvik S" && exec "$@"' sh "$probe" "$@"; }
in_data >"$work/probe.log" || {
    cat "$work/probe.log"
    fail "nie założono bazy użytkownika"
}
for statement in \
    "INSERT INTO Worker (FirstName, LastName) VALUES ('Jan', 'Pakietowy')" \
    "INSERT INTO Product (Name, Symbol, Date) VALUES ('Stół próbny', 'STP-1', '2026-11-02')" \
    "INSERT INTO Operation (Product_ID, Numer, Name, Time, Rate) VALUES (1, 1, 'Szlifowanie blatu', '00:10:00', 0.5)" \
    "INSERT INTO Work (Date, Worker_ID, Operation_ID, Time, Quantity, DefTime, ExpTime, Productivity, Value)
     VALUES ('2026-11-02', 1, 1, '01:00:00', 6, '01:00:00', '01:00:00', 100, 30)"; do
    in_data query "$statement" | grep -q '^VALUE ' || fail "nie zapisano: $statement"
done
rm -f "$probe"

step "brenviks backup i report z folderu domowego"
as_user "$member" brenviks backup kopia.sql 2>"$work/backup.err" || {
    cat "$work/backup.err"
    fail "brenviks backup zakończył się błędem"
}
grep -q "Wykonano kopię bazy" "$work/backup.err" || fail "brak potwierdzenia kopii"
grep -aq "'Pakietowy'" "$member_home/kopia.sql" || fail "w kopii brak pracownika użytkownika"
grep -aq "INSERT INTO work VALUES (1,'2026-11-02',1,NULL,1,'01:00:00'" "$member_home/kopia.sql" ||
    fail "w kopii brak wpisu pracy użytkownika"
[ ! -e "$member_home/data" ] || fail "polecenie założyło bazę w folderze domowym"
as_user "$member" brenviks backup --verify kopia.sql 2>"$work/verify.err" || {
    cat "$work/verify.err"
    fail "kopia nie przeszła sprawdzenia"
}
as_user "$member" brenviks report 2 --month 2026-11 --all --pdf raport.pdf 2>"$work/report.err" || {
    cat "$work/report.err"
    fail "brenviks report zakończył się błędem"
}
report=$(pdftotext "$member_home/raport.pdf" -)
grep -q "Pakietowy Jan" <<<"$report" && grep -q "30,00" <<<"$report" || {
    echo "$report"
    fail "raport nie pokazuje wpisu użytkownika"
}

step "Przepisy z README: cron i systemd"
readme=$source_dir/README.md
cron_line=$(grep -m1 -E '^ +30 23 \* \* \* .*brenviks backup' "$readme" | sed -E 's/^ +//') ||
    fail "README nie ma przepisu dla crona"
exec_line=$(grep -m1 -E '^ +ExecStart=.*brenviks backup' "$readme" | sed -E 's/^ +ExecStart=//') ||
    fail "README nie ma przepisu dla systemd"
grep -q 'EnvironmentFile=%h/.brenviks-backup.env' "$readme" || fail "README nie podaje pliku EnvironmentFile"
# The folder of the copies is the user's own here; cron drops the five time
# fields and reads "\%" as "%".
copies=$member_home/kopie
as_user "$member" mkdir -p "$copies"
cron_command=$(sed -E 's/^([^ ]+ +){5}//; s/\\%/%/g; s|/srv/kopie|'"$copies"'|g' <<<"$cron_line")
as_user "$member" sh -c 'umask 077; echo "haslo-z-crona" > "$HOME/.brenviks-backup-pass"'
as_user "$member" sh -c "$cron_command" || fail "przepis crona zakończył się błędem: $cron_command"
cron_copy=$copies/brenviks_$(as_user "$member" date +%a).sqe
[ -s "$cron_copy" ] || fail "przepis crona nie zapisał $cron_copy"
as_user "$member" env BRENVIK_BACKUP_PASSWORD=haslo-z-crona brenviks backup --verify "$cron_copy" 2>"$work/cron.err" || {
    cat "$work/cron.err"
    fail "kopia z crona nie daje się odczytać jej hasłem"
}
# systemd: the environment file and ExecStart, run from another folder.
as_user "$member" sh -c 'umask 077; echo "BRENVIK_BACKUP_PASSWORD=haslo-z-systemd" > "$HOME/.brenviks-backup.env"'
service_command=$(sed -E 's|/srv/kopie|'"$copies"'|g' <<<"$exec_line")
as_user "$member" sh -c 'cd / && set -a && . "$HOME/.brenviks-backup.env" && set +a && exec '"$service_command" \
    2>"$work/systemd.err" || {
    cat "$work/systemd.err"
    fail "przepis systemd zakończył się błędem: $service_command"
}
service_copy=$(grep -oE '[^ ]+\.sqe' <<<"$service_command")
as_user "$member" env BRENVIK_BACKUP_PASSWORD=haslo-z-systemd brenviks backup --verify "$service_copy" \
    2>"$work/systemd.err" || fail "kopia z systemd nie daje się odczytać jej hasłem"

step "Aktualizacja zachowuje zmieniony plik ustawień"
echo "; zmiana administratora" >>"$conf"
dpkg -i "$deb" >"$work/upgrade.log" 2>&1 || {
    cat "$work/upgrade.log"
    fail "ponowna instalacja się nie udała"
}
grep -q "zmiana administratora" "$conf" || fail "aktualizacja nadpisała zmieniony $conf"
[ "$(stat -c '%U:%G %a' "$conf")" = "root:brenviks 640" ] || fail "po aktualizacji $conf: $(stat -c '%U:%G %a' "$conf")"

step "Usunięcie pakietu (purge)"
apt-get purge -y -q -o DPkg::Lock::Timeout=600 brenviks >"$work/purge.log" 2>&1 || {
    cat "$work/purge.log"
    fail "apt nie usunął pakietu"
}
installed=0
[ ! -e /usr/lib/brenviks ] && [ ! -e /etc/brenviks ] && [ ! -e /usr/bin/brenviks ] ||
    fail "po usunięciu zostały pliki pakietu"
! dpkg-statoverride --list "$conf" >/dev/null || fail "po usunięciu zostało ustawienie właściciela $conf"
echo "OK"

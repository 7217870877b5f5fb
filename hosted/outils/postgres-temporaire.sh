# Sourced by the scripts that need a throwaway PostgreSQL 15 cluster (Debian's binaries), started as
# user postgres when run as root. After postgres_temporaire_demarrer DOSSIER, POSTGRES_TEMPORAIRE
# holds the URL of the cluster's postgres database; postgres_temporaire_arreter DOSSIER stops it.

POSTGRES_BIN=/usr/lib/postgresql/15/bin

en_postgres() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

postgres_temporaire_demarrer() {
  local dossier="$1" port
  [ -x "$POSTGRES_BIN/initdb" ] || { echo "PostgreSQL 15 absent ($POSTGRES_BIN)"; return 1; }
  port=$(node -e "const s=require('net').createServer().listen(0,'127.0.0.1',()=>{console.log(s.address().port);s.close()})")
  mkdir -p "$dossier"
  chmod 755 "$(dirname "$dossier")"
  [ "$(id -u)" -eq 0 ] && chown postgres "$dossier"
  en_postgres "$POSTGRES_BIN/initdb" -D "$dossier" -U postgres --auth=trust -E UTF8 --locale=C.UTF-8 >"$dossier.initdb.log" 2>&1 || { cat "$dossier.initdb.log"; return 1; }
  en_postgres "$POSTGRES_BIN/pg_ctl" -D "$dossier" -l "$dossier/journal" -w \
    -o "-p $port -k $dossier -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=200" start >/dev/null || { cat "$dossier/journal"; return 1; }
  POSTGRES_TEMPORAIRE="postgresql://postgres@127.0.0.1:$port/postgres"
}

postgres_temporaire_arreter() {
  [ -f "$1/postmaster.pid" ] && en_postgres "$POSTGRES_BIN/pg_ctl" -D "$1" -m immediate stop >/dev/null 2>&1
  return 0
}

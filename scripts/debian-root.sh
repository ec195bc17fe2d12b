# Sourced by the scripts that make bare Debian 12 (bookworm) roots with
# mmdebstrap (scripts/package.sh, scripts/fresh-machine.sh): where the
# packages come from and the apt settings that reaching them needs.
# shellcheck shell=bash

# The host's Debian sources for bookworm, one line each, as apt itself knows
# them (from the Release files it fetched: origin Debian, a bookworm suite),
# so that another repository (NodeSource, Google, Docker, ...) never enters
# the root, whatever its file is called.
debian_sources() {
  apt-get indextargets --format '$(ORIGIN)|$(CODENAME)|$(REPO_URI)|$(RELEASE)|$(COMPONENT)' 'Created-By: Packages' |
    awk -F'|' '$1 == "Debian" && $2 ~ /^bookworm(-|$)/ { key = $3 " " $4
        if (!(key in seen)) { order[++n] = key; seen[key] = "" }
        if (index(" " seen[key] " ", " " $5 " ") == 0) seen[key] = seen[key] " " $5 }
      END { for (i = 1; i <= n; i++)
              print "deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] " order[i] seen[order[i]] }'
}

# Debian's own mirror, as mmdebstrap takes it by default: for a host on
# another release or system.
debian_default_sources() {
  echo "deb http://deb.debian.org/debian bookworm main"
  echo "deb http://deb.debian.org/debian bookworm-updates main"
  echo "deb http://deb.debian.org/debian-security bookworm-security main"
}

# Writes the sources a root gets into FILE: the host's, fetching its Release
# files first when it has none yet, or else Debian's own mirror. Prints
# "host" or "default".
write_debian_sources() {
  local file=$1
  debian_sources >"$file"
  if [ ! -s "$file" ]; then
    apt-get update -qq >/dev/null 2>&1 || true
    debian_sources >"$file"
  fi
  if [ -s "$file" ]; then
    echo host
  else
    debian_default_sources >"$file"
    echo default
  fi
}

# The host's apt settings that reaching its mirror needs: a snapshot mirror's
# expired Release files, a proxy. One mmdebstrap --aptopt each, into the
# array named by the first argument.
mirror_options() {
  local -n into=$1
  local line
  into=()
  while IFS= read -r line; do
    into+=("--aptopt=$line")
  done < <(apt-config dump | grep -E '^Acquire::(Check-Valid-Until|Check-Date|Max-ValidTime|Retries|https?::Proxy)' || true)
}

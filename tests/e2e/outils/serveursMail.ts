// The native suite's mail servers for the end-to-end tests: Dovecot over TLS and the aiosmtpd sink
// (tests/mail: pki.sh, puits_smtp.py), a Secret Service keyring on the session bus, and a program
// wrapper that trusts the test authority: the program runs in a mount namespace of its own where
// the system's certificate bundle is the real one plus the test authority.
import { spawn, spawnSync, type ChildProcess } from "node:child_process";
import { chmodSync, chownSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { createServer as creerServeurHttp } from "node:http";
import { createServer as creerServeurHttps } from "node:https";
import { createConnection } from "node:net";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const racineDepot = resolve(dirname(fileURLToPath(import.meta.url)), "../../..");
const sourcesMail = join(racineDepot, "tests/mail");
const BUNDLE_SYSTEME = "/etc/ssl/certs/ca-certificates.crt";
// The mail user of Dovecot (nobody): the mail folders belong to it.
const UID_COURRIER = 65534;

export const MOT_DE_PASSE_MAIL = 'p"w\\s\u00e9cret';

export interface ServeursMail {
  dossier: string;
  portImap: number;
  portSmtp: number;
  /** Puts a message into a user's folder, as delivered. */
  deposer(utilisateur: string, dossier: string, octets: string): void;
  /** Writes many messages straight into a user's maildir inbox (Dovecot indexes them on first use). */
  deposerEnNombre(utilisateur: string, messages: string[]): void;
  /** The raw messages of a folder, oldest first. */
  messages(utilisateur: string, dossier: string): string[];
  /** What the SMTP sink received, in order: the bytes and the envelope. */
  recus(): { eml: string; enveloppe: { mail_from: string; rcpt_tos: string[] } }[];
  /** The program with the test authority trusted: give it as `binaire`. */
  binaire: string;
  /** The Secret Service's password for an entry, or null. */
  motDePasseTrousseau(cle: string, email: string): string | null;
  arreter(): Promise<void>;
}

function attendrePort(port: number, delaiMs = 10_000): Promise<void> {
  const fin = Date.now() + delaiMs;
  return new Promise((ok, ko) => {
    const essayer = () => {
      const s = createConnection({ host: "127.0.0.1", port }, () => {
        s.end();
        ok();
      });
      s.on("error", () => {
        s.destroy();
        if (Date.now() > fin) ko(new Error(`rien n'écoute sur ${port}`));
        else setTimeout(essayer, 20);
      });
    };
    essayer();
  });
}

function portLibre(): Promise<number> {
  return new Promise((ok) => {
    const s = creerServeurHttp();
    s.listen(0, "127.0.0.1", () => {
      const adresse = s.address();
      s.close(() => ok(typeof adresse === "object" && adresse ? adresse.port : 0));
    });
  });
}

function premiereLigne(processus: ChildProcess): Promise<string> {
  return new Promise((ok, ko) => {
    let tampon = "";
    processus.stdout?.on("data", (morceau: Buffer) => {
      tampon += morceau.toString();
      const fin = tampon.indexOf("\n");
      if (fin >= 0) ok(tampon.slice(0, fin));
    });
    processus.once("exit", (code) => ko(new Error(`le serveur s'est arrêté (code ${code})`)));
  });
}

function arreter(processus: ChildProcess | undefined): Promise<void> {
  if (!processus || processus.exitCode !== null || processus.signalCode !== null) return Promise.resolve();
  return new Promise((ok) => {
    processus.once("exit", () => ok());
    processus.kill("SIGTERM");
  });
}

/** The native suite's Dovecot configuration (tests/mail/dovecot.conf.modele) with its places filled in. */
function configurationDovecot(t: string, pki: string, port: number): string {
  const places: Record<string, string> = { "@DOSSIER@": t, "@PKI@": pki, "@PORT@": String(port), "@UID_COURRIER@": String(UID_COURRIER) };
  return readFileSync(join(sourcesMail, "dovecot.conf.modele"), "utf8").replace(/@[A-Z_]+@/g, (place) => places[place] ?? place);
}

/** Starts everything for the mailbox users given (each with MOT_DE_PASSE_MAIL). */
export async function demarrerServeursMail(utilisateurs: string[]): Promise<ServeursMail> {
  const t = mkdtempSync(join(tmpdir(), "vestrio-e2e-mail-"));
  chmodSync(t, 0o755);
  const pki = join(t, "pki");
  if (spawnSync("bash", [join(sourcesMail, "pki.sh"), pki]).status !== 0) throw new Error("pki.sh a échoué");
  for (const sous of ["run", "state", "mail", "puits", "trousseau", "trousseau-run"]) mkdirSync(join(t, sous));
  chownSync(join(t, "mail"), UID_COURRIER, UID_COURRIER);
  chmodSync(join(t, "trousseau-run"), 0o700);

  writeFileSync(join(t, "bundle.crt"), readFileSync(BUNDLE_SYSTEME, "utf8") + "\n" + readFileSync(join(pki, "ca.crt"), "utf8"));
  const binaire = join(t, "vestrio-ac-essai");
  const programme = process.env.VESTRIO_BINAIRE ?? join(racineDepot, "build/vestrio");
  writeFileSync(
    binaire,
    `#!/bin/sh\nexec unshare -m sh -c 'mount --bind "$0" ${BUNDLE_SYSTEME} && exec "$@"' '${t}/bundle.crt' '${programme}' "$@"\n`,
  );
  chmodSync(binaire, 0o755);

  writeFileSync(join(t, "users"), utilisateurs.map((u) => `${u}:{PLAIN}${MOT_DE_PASSE_MAIL}\n`).join(""));
  chmodSync(join(t, "users"), 0o644);
  const portImap = await portLibre();
  writeFileSync(join(t, "dovecot.conf"), configurationDovecot(t, pki, portImap));
  const dovecot = spawn("dovecot", ["-F", "-c", join(t, "dovecot.conf")], { stdio: "ignore" });

  const puits = spawn(
    "/usr/bin/python3",
    [join(sourcesMail, "puits_smtp.py"), join(t, "puits"), join(pki, "localhost.crt"), join(pki, "localhost.key"), MOT_DE_PASSE_MAIL],
    { stdio: ["ignore", "pipe", "ignore"] },
  );
  const ports = JSON.parse(await premiereLigne(puits)) as Record<string, number>;

  // The keyring answers on the session bus of dbus-run-session; its files stay in its own folder.
  const envTrousseau = { ...process.env, HOME: join(t, "trousseau"), XDG_RUNTIME_DIR: join(t, "trousseau-run") };
  const trousseau = spawn("gnome-keyring-daemon", ["--foreground", "--unlock", "--components=secrets"], {
    env: envTrousseau,
    stdio: ["pipe", "ignore", "ignore"],
  });
  trousseau.stdin?.end("vestrio-test");
  const finTrousseau = Date.now() + 10_000;
  for (;;) {
    const r = spawnSync(
      "gdbus",
      [
        "call",
        "--session",
        "--dest",
        "org.freedesktop.DBus",
        "--object-path",
        "/org/freedesktop/DBus",
        "--method",
        "org.freedesktop.DBus.NameHasOwner",
        "org.freedesktop.secrets",
      ],
      { encoding: "utf8" },
    );
    if (r.stdout.includes("true")) break;
    if (Date.now() > finTrousseau) throw new Error("le trousseau ne répond pas sur le bus");
    await new Promise((ok) => setTimeout(ok, 50));
  }
  await attendrePort(portImap);

  const doveadm = (args: string[], entree?: string) => {
    // Folders may hold messages of tens of megabytes.
    const r = spawnSync("doveadm", ["-c", join(t, "dovecot.conf"), ...args], {
      input: entree,
      encoding: "utf8",
      maxBuffer: 512 * 1024 * 1024,
    });
    if (r.status !== 0) throw new Error(`doveadm ${args.join(" ")} : ${r.stderr}`);
    return r.stdout;
  };

  return {
    dossier: t,
    portImap,
    // The program speaks implicit TLS on 465 only; on any other port it asks for STARTTLS.
    portSmtp: ports.starttls,
    binaire,
    deposer: (utilisateur, dossier, octets) => void doveadm(["save", "-u", utilisateur, "-m", dossier], octets),
    deposerEnNombre: (utilisateur, messages) => {
      const maildir = join(t, "mail", utilisateur, "Maildir");
      for (const sous of ["cur", "new", "tmp"]) mkdirSync(join(maildir, sous), { recursive: true });
      messages.forEach((octets, i) => writeFileSync(join(maildir, "cur", `${1_700_000_000 + i}.M${i}P1.essai:2,S`), octets));
      spawnSync("chown", ["-R", `${UID_COURRIER}:${UID_COURRIER}`, join(t, "mail", utilisateur)]);
      doveadm(["mailbox", "status", "-u", utilisateur, "messages", "INBOX"]);
    },
    messages: (utilisateur, dossier) => {
      const sortie = doveadm(["fetch", "-u", utilisateur, "text", "mailbox", dossier]);
      return sortie
        .split(/^text:\n/m)
        .slice(1)
        .map((m) => m.replace(/\n\f\n?$/, ""));
    },
    recus: () =>
      readdirSync(join(t, "puits"))
        .filter((n) => n.endsWith(".json"))
        .sort()
        .map((n) => ({
          eml: readFileSync(join(t, "puits", n.replace(/\.json$/, ".eml")), "utf8"),
          enveloppe: JSON.parse(readFileSync(join(t, "puits", n), "utf8")),
        })),
    motDePasseTrousseau: (cle, email) => {
      const r = spawnSync("secret-tool", ["lookup", "service", "Brenmoor mail", "user", `${cle}:${email}`], { encoding: "utf8" });
      return r.status === 0 ? r.stdout : null;
    },
    arreter: async () => {
      await Promise.all([arreter(dovecot), arreter(puits), arreter(trousseau)]);
      rmSync(t, { recursive: true, force: true });
    },
  };
}

/**
 * An https server on 127.0.0.1, with the test authority's certificate, that records every request it
 * gets: what a hostile mail would load.
 */
export async function demarrerTemoin(serveurs: ServeursMail): Promise<{ port: number; requetes: string[]; arreter: () => Promise<void> }> {
  const requetes: string[] = [];
  const pki = join(serveurs.dossier, "pki");
  const certificats = { cert: readFileSync(join(pki, "localhost.crt")), key: readFileSync(join(pki, "localhost.key")) };
  const serveur = creerServeurHttps(certificats, (requete, reponse) => {
    requetes.push(requete.url ?? "");
    reponse.writeHead(200, { "content-type": "image/gif" });
    reponse.end(Buffer.from("R0lGODlhAQABAAAAACw=", "base64"));
  });
  await new Promise<void>((ok) => serveur.listen(0, "127.0.0.1", ok));
  const adresse = serveur.address();
  return {
    port: typeof adresse === "object" && adresse ? adresse.port : 0,
    requetes,
    arreter: () => new Promise((ok) => serveur.close(() => ok())),
  };
}

// The loyalty card's rules: the firm's effective settings, each customer's visits counted from his
// sales and done appointments, his balance and rewards, his consent to messages, and the messages'
// templates filled for him.
import { arrondiCents, lireNombre } from "../../kit/format";
import type { Contact, ModeFidelite, ReglagesFidelite, Utilisation } from "../../donnees/lignes";

export const DEFAUTS_FIDELITE: ReglagesFidelite = {
  mode: "passages",
  passages_requis: 10,
  recompense_passages: "1 passage offert",
  points_par_euro: 1,
  points_requis: 100,
  recompense_points: "10 € de remise",
  compter_depuis: null,
  lien_avis: "",
  avis_objet: "",
  avis_texte: "",
  avis_auto: false,
  avis_auto_depuis: null,
  avis_delai_heures: 2,
  retour_jours: 60,
  retour_objet: "",
  retour_texte: "",
  clients_existants: true,
};

export const MODELES_FIDELITE = {
  avis: {
    objet: "Merci {prenom} ! Tu nous laisses un avis ?",
    texte:
      "Bonjour {prenom},\n\nMerci pour ta visite chez {entreprise} ! Si tu as aimé, ton avis nous " +
      "aide beaucoup (30 secondes) :\n\n{lien_avis}\n\nÀ bientôt,\n{entreprise}",
  },
  retour: {
    objet: "Ça fait {duree}, on se revoit ?",
    texte:
      "Bonjour {prenom},\n\nÇa fait {duree} qu'on ne t'a pas vu chez {entreprise}. On reprend " +
      "rendez-vous ?{reservation}\n\nÀ bientôt,\n{entreprise}",
  },
};

export type Accord = "oui" | "client" | "non" | "sans";

export const ACCORDS: Record<Accord, string> = {
  oui: "D'accord pour recevoir des messages",
  client: "Client déjà venu, ne s'y est pas opposé",
  non: "Ne veut plus de messages",
  sans: "Pas encore d'accord",
};

export interface Passage {
  origine: string;
  genre: "vente" | "rdv";
  date: string;
  titre: string;
  montant: number;
}

export interface FicheFidelite {
  c: Contact;
  passages: Passage[];
  gagnes: number;
  utilises: number;
  solde: number;
  dispo: number;
  reste: number;
  dernier: string | null;
  utilisations: Utilisation[];
}

export interface VenteFidelite {
  id: string;
  date: string;
  brut?: unknown;
  details?: { client_id?: unknown; contact_id?: unknown; rembourse?: unknown; commande?: unknown } | null;
}

export interface RdvFidelite {
  id: string;
  contact_id: string | null;
  debut: string;
  titre?: string | null;
  prix?: unknown;
  produit_id?: string | null;
}

export interface PrestationFidelite {
  id: string;
  prix_ht?: unknown;
  tva?: unknown;
}

const NOMBRES: (keyof ReglagesFidelite)[] = ["passages_requis", "points_par_euro", "points_requis", "avis_delai_heures", "retour_jours"];

/** The defaults overlaid by the firm's newest row; a number that is 0 or unreadable takes its default. */
export function reglagesEffectifs(lignes: Partial<ReglagesFidelite>[], entrepriseId: string | undefined): ReglagesFidelite {
  const derniere = [...lignes].sort((a, b) => (b.updated_at ?? "").localeCompare(a.updated_at ?? ""))[0] ?? {};
  const r: ReglagesFidelite = {
    ...DEFAUTS_FIDELITE,
    ...Object.fromEntries(Object.entries(derniere).filter(([, v]) => v !== null && v !== undefined)),
    entreprise_id: entrepriseId,
  };
  r.compter_depuis = derniere.compter_depuis ?? null;
  r.avis_auto_depuis = derniere.avis_auto_depuis ?? null;
  for (const cle of NOMBRES) {
    const n = Number(r[cle]);
    (r as unknown as Record<string, number>)[cle] = Number.isFinite(n) && n !== 0 ? n : (DEFAUTS_FIDELITE[cle] as number);
  }
  return r;
}

export function nomClient(c: Pick<Contact, "nom" | "societe" | "email"> | null | undefined): string {
  return c?.nom || c?.societe || c?.email || "Sans nom";
}

const TITRES = /^(m\.|mme|mlle|mr|famille|dr)(?=$|[\s.,;:!?'’-])/i;

/** "Léa" of "Léa Martin"; a name given with a title ("Mme Durand", "Famille Roux") is kept whole. */
export function prenomDe(nom: string): string {
  const n = nom.trim();
  if (!/\s/.test(n) || TITRES.test(n)) return n;
  return n.split(/\s+/)[0];
}

export function joursDepuis(date: string | null | undefined, maintenant = Date.now()): number {
  if (!date) return 0;
  return Math.max(0, Math.floor((maintenant - Date.parse(date)) / 86_400_000));
}

export function dureeTexte(jours: number): string {
  if (jours < 14) return `${jours} jours`;
  if (jours < 60) return `${Math.round(jours / 7)} semaines`;
  if (jours < 365) return `${Math.round(jours / 30.4)} mois`;
  return "plus d'un an";
}

const chiffres = (t: string) => t.replace(/[^\d+]/g, "");

export function telephoneInternational(telephone: string): string {
  const t = chiffres(telephone);
  return /^0[67]\d{8}$/.test(t) ? `+33${t.slice(1)}` : t;
}

export const estPortable = (telephone: string) => /^(\+33|0)[67]\d{8}$/.test(chiffres(telephone));

const texteDe = (v: unknown) => (typeof v === "string" ? v : typeof v === "number" ? String(v) : "");

/** Every customer's loyalty file: only customers with a visit or a reward have one. */
export function fichesFidelite(
  contacts: Contact[],
  ventes: VenteFidelite[],
  rdvs: RdvFidelite[],
  prestations: PrestationFidelite[],
  utilisations: Utilisation[],
  reglages: ReglagesFidelite,
): Map<string, FicheFidelite> {
  const parId = new Map(contacts.map((c) => [c.id, c]));
  const parSource = new Map(contacts.filter((c) => c.source_id).map((c) => [String(c.source_id), c]));
  const prix = new Map(prestations.map((p) => [p.id, arrondiCents(lireNombre(p.prix_ht) * (1 + lireNombre(p.tva) / 100))]));
  const fiches = new Map<string, FicheFidelite>();
  const ficheDe = (c: Contact) => {
    let f = fiches.get(c.id);
    if (!f) {
      f = { c, passages: [], gagnes: 0, utilises: 0, solde: 0, dispo: 0, reste: 0, dernier: null, utilisations: [] };
      fiches.set(c.id, f);
    }
    return f;
  };

  for (const v of ventes) {
    const d = v.details ?? {};
    const client = texteDe(d.client_id);
    const c = (client && (parSource.get(client) ?? parId.get(client))) || parId.get(texteDe(d.contact_id));
    if (!c) continue;
    const montant = Math.max(0, lireNombre(v.brut) - lireNombre(d.rembourse));
    if (montant === 0) continue;
    const commande = texteDe(d.commande);
    ficheDe(c).passages.push({
      origine: `vente:${v.id}`,
      genre: "vente",
      date: v.date,
      titre: commande ? `Achat ${commande}` : "Achat",
      montant,
    });
  }
  for (const r of rdvs) {
    const c = r.contact_id ? parId.get(r.contact_id) : undefined;
    if (!c) continue;
    const montant =
      r.prix !== null && r.prix !== undefined && r.prix !== "" ? lireNombre(r.prix) : r.produit_id ? (prix.get(r.produit_id) ?? 0) : 0;
    ficheDe(c).passages.push({ origine: `rdv:${r.id}`, genre: "rdv", date: r.debut, titre: r.titre || "Rendez-vous", montant });
  }
  for (const u of utilisations) {
    const c = parId.get(u.contact_id);
    if (c) ficheDe(c).utilisations.push(u);
  }

  const debut = reglages.compter_depuis ? new Date(`${reglages.compter_depuis}T00:00:00`).getTime() : -Infinity;
  const seuil = reglages.mode === "points" ? reglages.points_requis : reglages.passages_requis;
  for (const f of fiches.values()) {
    f.passages.sort((a, b) => (a.date < b.date ? 1 : a.date > b.date ? -1 : 0));
    f.dernier = f.passages[0]?.date ?? null;
    const comptes = f.passages.filter((p) => Date.parse(p.date) >= debut);
    f.gagnes =
      reglages.mode === "points" ? comptes.reduce((s, p) => s + Math.floor(p.montant * reglages.points_par_euro), 0) : comptes.length;
    f.utilises = f.utilisations.reduce((s, u) => s + (Number(u.points) || 0), 0);
    f.solde = Math.max(0, f.gagnes - f.utilises);
    f.dispo = Math.floor(f.solde / seuil);
    f.reste = seuil - (f.solde % seuil);
  }
  return fiches;
}

/** Whether a customer may receive loyalty messages, and why. */
export function accordDe(
  c: Pick<Contact, "accepte_messages" | "infos_boutique" | "type">,
  fiche: FicheFidelite | undefined,
  reglages: Pick<ReglagesFidelite, "clients_existants">,
): Accord {
  if (c.accepte_messages === false) return "non";
  if (c.accepte_messages === true || c.infos_boutique?.newsletter === true) return "oui";
  if (reglages.clients_existants && c.type === "client" && (fiche?.passages.length ?? 0) > 0) return "client";
  return "sans";
}

export const peutRecevoir = (accord: Accord) => accord === "oui" || accord === "client";

export interface FirmeFidelite {
  nom: string;
  slug: string;
  telephone?: unknown;
  adresse?: unknown;
}

export interface LiensService {
  /** The hosted service's project address. */
  projet: string;
}

export function lienDesinscription(c: { jeton_messages?: string | null }, service: LiensService): string {
  return c.jeton_messages ? `${service.projet}/functions/v1/desinscription?t=${c.jeton_messages}` : "";
}

export function lienReservation(slug: string, service: LiensService): string {
  return `${service.projet}/functions/v1/reserver?e=${encodeURIComponent(slug)}`;
}

export function remplirFidelite(
  modele: string,
  fiche: FicheFidelite,
  reglages: ReglagesFidelite,
  reservationActive: boolean,
  firme: FirmeFidelite,
  service: LiensService,
  maintenant = Date.now(),
): string {
  const telephone = texteDe(firme.telephone).trim();
  const reservation = reservationActive
    ? `\n\nRéserve ton créneau en ligne : ${lienReservation(firme.slug, service)}`
    : telephone
      ? `\n\nAppelle-nous au ${telephone}, ou réponds simplement à ce message.`
      : "\n\nRéponds simplement à ce message.";
  const nom = nomClient(fiche.c);
  return modele
    .replaceAll("{prenom}", prenomDe(nom))
    .replaceAll("{nom}", nom)
    .replaceAll("{entreprise}", firme.nom)
    .replaceAll("{lien_avis}", reglages.lien_avis || "")
    .replaceAll("{duree}", dureeTexte(joursDepuis(fiche.dernier, maintenant)))
    .replaceAll("{reservation}", reservation);
}

export function piedFidelite(c: { jeton_messages?: string | null }, firme: FirmeFidelite, service: LiensService): string {
  const adresse = texteDe(firme.adresse).trim().replace(/\r?\n/g, ", ");
  const desinscription = c.jeton_messages ? lienDesinscription(c, service) : "réponds STOP à ce mail";
  return (
    `\n\n—\n${firme.nom}${adresse ? ` · ${adresse}` : ""}\nTu reçois ce message parce que tu es client de ` +
    `${firme.nom}. Pour ne plus recevoir nos messages : ${desinscription}`
  );
}

export function stopSms(c: { jeton_messages?: string | null }, service: LiensService): string {
  return c.jeton_messages ? `\n\nSTOP : ${lienDesinscription(c, service)}` : "\n\nRéponds STOP pour ne plus rien recevoir.";
}

/** The progress towards the next reward: a full bar when a reward waits and the balance is a whole multiple. */
export function progression(f: Pick<FicheFidelite, "solde" | "dispo">, seuil: number): { valeur: number; largeur: number } {
  const valeur = f.dispo >= 1 && f.solde % seuil === 0 ? seuil : f.solde % seuil;
  return { valeur, largeur: Math.min(100, Math.round((valeur / seuil) * 100)) };
}

export const uniteFidelite = (mode: ModeFidelite, n: number) => (mode === "points" ? "point" : "passage") + (n > 1 ? "s" : "");

// Public page `reserver?e=<slug>`: the firm's booking page. It lists the services that can be
// booked; with `&p=<service>` it lists the free slots of the firm's whole horizon a week a page
// (`&s=<n>`, from today) and the form that books one. The booking itself (a POST) is checked and stored by `reservation_reserver` in one
// transaction: a slot taken in the meantime is refused and the first booking kept.
import { champsFormulaire, echapper, heureTexte, jourTexte, methodeRefusee, message, page } from "../_commun/pages.ts";
import type { Requete } from "../_commun/reponses.ts";

export const verifierJwt = false;

interface Contexte {
  base: { requete: Requete };
}

interface Firme {
  id: string;
  nom: string;
  slug: string;
  actif: boolean | null;
  message: string | null;
}

interface Prestation {
  id: string;
  nom: string;
  duree_min: number | null;
  ttc: string;
  description: string | null;
}

const JOURS_PAR_PAGE = 7;
const PAGES_MAX = 13;
const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i;
const euros = (v: string) => new Intl.NumberFormat("fr-FR", { style: "currency", currency: "EUR" }).format(Number(v));
const adresse = (slug: string, p?: string) => `reserver?e=${encodeURIComponent(slug)}${p ? `&p=${encodeURIComponent(p)}` : ""}`;

async function firme(requete: Requete, slug: string): Promise<Firme | null> {
  const [f] = await requete<Firme>(
    `select f.id::text, f.nom, f.slug, r.actif, r.message from public.entreprises f
       left join public.reservation_reglages r on r.entreprise_id = f.id
      where lower(f.slug) = lower($1)`,
    [slug],
  );
  return f ?? null;
}

const prestations = (requete: Requete, e: string) =>
  requete<Prestation>(
    `select id::text, nom, duree_min, round(prix_ht * (1 + coalesce(tva, 0) / 100), 2)::text as ttc, description
     from public.produits where entreprise_id = $1 and type = 'prestation' and actif order by nom`,
    [e],
  );

const enTete = (f: Firme) =>
  `<h1>${echapper(f.nom)}</h1><p class="doux">Réservation en ligne</p>${f.message ? `<p>${echapper(f.message)}</p>` : ""}`;

function listePrestations(f: Firme, liste: Prestation[]): Response {
  if (liste.length === 0) return page(f.nom, `${enTete(f)}<p>Aucune prestation ne se réserve en ligne pour le moment.</p>`);
  const cartes = liste.map(
    (p) =>
      `<a class="carte" href="${echapper(adresse(f.slug, p.id))}"><strong>${echapper(p.nom)}</strong><br>
    <span class="doux">${p.duree_min ?? 60} min · ` +
      `${echapper(euros(p.ttc))}</span>${p.description ? `<br>${echapper(p.description)}` : ""}</a>`,
  );
  return page(f.nom, `${enTete(f)}<h2>Choisissez une prestation</h2>${cartes.join("")}`);
}

/** The free slots of the firm's whole horizon, a week a page (`semaine` 0 from today), with links to the other weeks. */
async function creneaux(requete: Requete, f: Firme, p: Prestation, semaine: number): Promise<Response> {
  const lignes = await requete<{ t: string; page: number }>(
    `select t::text, ((j::date - (now() at time zone 'Europe/Paris')::date) / ${JOURS_PAR_PAGE})::integer as page
       from generate_series((now() at time zone 'Europe/Paris')::date, (now() at time zone ` +
      `'Europe/Paris')::date + 90, interval '1 day') as j,
       lateral public.reservation_creneaux($1::uuid, $2::integer, j::date) as t order by t`,
    [f.id, p.duree_min ?? 60],
  );
  const parJour = new Map<string, string[]>();
  for (const { t } of lignes.filter((l) => l.page === semaine)) {
    const jour = jourTexte(t);
    parJour.set(jour, [...(parJour.get(jour) ?? []), t]);
  }
  const avant = lignes.some((l) => l.page < semaine);
  const apres = lignes.some((l) => l.page > semaine);
  const lienSemaine = (s: number, texte: string) => `<a href="${echapper(`${adresse(f.slug, p.id)}&s=${s}`)}">${texte}</a>`;
  const liens = [avant && lienSemaine(semaine - 1, "← Semaine précédente"), apres && lienSemaine(semaine + 1, "Semaine suivante →")];
  const pages = avant || apres ? `<p class="semaines">${liens.filter(Boolean).join(" · ")}</p>` : "";
  const retour = `<p><a href="${echapper(adresse(f.slug))}">← Autres prestations</a></p>`;
  const titre = `<h2>${echapper(p.nom)} · ${p.duree_min ?? 60} min · ${echapper(euros(p.ttc))}</h2>`;
  if (lignes.length === 0) return page(f.nom, `${enTete(f)}${titre}<p>Aucun créneau libre pour le moment.</p>${retour}`);
  if (parJour.size === 0) return page(f.nom, `${enTete(f)}${titre}<p>Aucun créneau libre cette semaine.</p>${pages}${retour}`);
  const jours = [...parJour].map(
    ([jour, ts]) =>
      `<div class="jour">${echapper(jour)}</div><div class="creneaux">${ts
        .map(
          (t) =>
            `<label><input type="radio" name="debut" value="${echapper(new Date(t).toISOString())}" ` +
            `required>${echapper(heureTexte(t))}</label>`,
        )
        .join("")}</div>`,
  );
  return page(
    f.nom,
    `${enTete(f)}${titre}<form method="post" action="${echapper(adresse(f.slug, p.id))}">${jours.join("")}${pages}
    <label class="champ" for="nom">Votre nom</label><input type="text" id="nom" name="nom" maxlength="120" required>
    <label class="champ" for="email">E-mail</label><input type="email" id="email" name="email" maxlength="320">
    <label class="champ" for="telephone">Téléphone</label><input type="tel" id="telephone" name="telephone" maxlength="40">
    <label class="champ" for="note">Un mot pour nous (facultatif)</label><textarea id="note" name="note" ` +
      `rows="3" maxlength="1000"></textarea>
    <button type="submit">Réserver ce créneau</button></form>${retour}`,
  );
}

async function reserver(requete: Requete, f: Firme, produit: string, champs: URLSearchParams): Promise<Response> {
  const debut = Date.parse(champs.get("debut") ?? "");
  const [r] = await requete<{ r: { id?: string; statut?: string; erreur?: string } }>(
    "select public.reservation_reserver($1, $2::uuid, $3::timestamptz, $4, $5, $6, $7) as r",
    [
      f.slug,
      produit,
      Number.isNaN(debut) ? null : new Date(debut).toISOString(),
      champs.get("nom") ?? "",
      champs.get("telephone") ?? "",
      champs.get("email") ?? "",
      champs.get("note") ?? "",
    ],
  );
  const retour = `<p><a href="${echapper(adresse(f.slug, produit))}">← Revenir aux créneaux</a></p>`;
  if (!r?.r || r.r.erreur) {
    return page(
      "Réservation impossible",
      `${enTete(f)}<p class="erreur">${echapper(r?.r?.erreur ?? "La réservation n'a pas pu être enregistrée.")}</p>${retour}`,
      409,
    );
  }
  const quand = `${jourTexte(new Date(debut))} à ${heureTexte(new Date(debut))}`;
  return r.r.statut === "confirme"
    ? page("Rendez-vous confirmé", `${enTete(f)}<h2>Rendez-vous confirmé</h2><p>C'est noté pour le ${echapper(quand)}. À bientôt !</p>`)
    : page(
        "Demande envoyée",
        `${enTete(f)}<h2>Demande envoyée</h2><p>Votre demande pour le ${echapper(quand)} est bien arrivée. Vous ` +
          `recevrez la confirmation par e-mail.</p>`,
      );
}

export default async function pageReservation(req: Request, ctx: Contexte): Promise<Response> {
  if (req.method !== "GET" && req.method !== "POST") return methodeRefusee();
  const url = new URL(req.url);
  const requete = ctx.base.requete;
  const f = await firme(requete, url.searchParams.get("e") ?? "");
  if (!f) return message("Page introuvable", "Cette page de réservation n'existe pas.", 404);
  if (!f.actif) return page(f.nom, `<h1>${echapper(f.nom)}</h1><p>La réservation en ligne est fermée pour le moment.</p>`);
  const p = url.searchParams.get("p") ?? "";
  if (!p) return req.method === "POST" ? methodeRefusee() : listePrestations(f, await prestations(requete, f.id));
  const prestation = UUID.test(p) ? (await prestations(requete, f.id)).find((x) => x.id === p) : undefined;
  if (!prestation) return message("Prestation introuvable", "Cette prestation ne se réserve pas en ligne.", 404);
  if (req.method === "POST") return reserver(requete, f, prestation.id, await champsFormulaire(req));
  const semaine = Number.parseInt(url.searchParams.get("s") ?? "", 10);
  return creneaux(requete, f, prestation, Number.isInteger(semaine) ? Math.min(Math.max(semaine, 0), PAGES_MAX) : 0);
}

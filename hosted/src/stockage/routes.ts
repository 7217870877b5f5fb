// The storage protocol (`/storage/v1`): buckets, upload (raw or multipart, with upsert), download,
// signed links, removal and listing. Every access to `storage.objects` and `storage.buckets` runs
// as the caller, so the row rules on those tables decide; bucket size limits answer 413.
import { createHash } from "node:crypto";
import type { Requeteur } from "../base/adaptateur.ts";
import { enRole } from "../base/role.ts";
import { entete, ErreurTropGros, json, lireJson, type Demande, type Reponse } from "../http/echange.ts";
import type { Identite } from "../http/identite.ts";
import { signerJwt, verifierJwt } from "../jwt.ts";
import type { Service } from "../service.ts";
import { gardien } from "../serveur.ts";
import { cleValide, ecrireObjet, lireObjet, supprimerObjet } from "./fichiers.ts";

const erreur = (statut: number, code: string, message: string, statutAffiche = String(statut)) =>
  json(statut, { statusCode: statutAffiche, error: code, message });

const INTROUVABLE = () => erreur(400, "not_found", "Object not found", "404");
const SEAU_INTROUVABLE = () => erreur(404, "Bucket not found", "Bucket not found");
const TROP_GROS = () => erreur(413, "Payload too large", "The object exceeded the maximum allowed size");

interface Seau {
  id: string;
  public: boolean;
  file_size_limit: string | null;
  allowed_mime_types: string[] | null;
}

function erreurBase(e: unknown): Reponse {
  const code = (e as { code?: string }).code;
  if (code === "23505") return erreur(409, "Duplicate", "The resource already exists");
  if (code === "42501") return erreur(403, "Unauthorized", "new row violates row-level security policy");
  if (code === "23503") return SEAU_INTROUVABLE();
  throw e;
}

async function seau(s: Service, id: string): Promise<Seau | null> {
  const r = await s.base.requete<Seau>("select id, public, file_size_limit::text, allowed_mime_types from storage.buckets where id = $1", [
    id,
  ]);
  return r.rows[0] ?? null;
}

interface Fichier {
  octets: Buffer;
  type: string;
  cache: string;
}

async function lireFichier(d: Demande, limite: number): Promise<Fichier> {
  const corps = await d.lireCorps(limite);
  const typeCorps = entete(d, "content-type") ?? "application/octet-stream";
  if (!typeCorps.startsWith("multipart/form-data")) {
    const cache = (entete(d, "cache-control") ?? "max-age=3600").replace(/^max-age=/, "");
    return { octets: corps, type: typeCorps, cache };
  }
  const formulaire = await new Request("http://local/", { method: "POST", headers: { "content-type": typeCorps }, body: corps }).formData();
  let fichier: File | null = null;
  for (const [, valeur] of formulaire) if (typeof valeur !== "string" && !fichier) fichier = valeur;
  if (!fichier) throw new SyntaxError("no file");
  const cache = formulaire.get("cacheControl");
  return {
    octets: Buffer.from(await fichier.arrayBuffer()),
    type: fichier.type || "application/octet-stream",
    cache: typeof cache === "string" ? cache : "3600",
  };
}

async function deposer(s: Service, d: Demande, identite: Identite, racine: string, idSeau: string, nom: string): Promise<Reponse> {
  const cible = await seau(s, idSeau);
  if (!cible) return SEAU_INTROUVABLE();
  const limite = Math.min(s.reglages.tailleMaxObjet, cible.file_size_limit ? Number(cible.file_size_limit) : Infinity);
  if (Number(entete(d, "content-length") ?? 0) > limite) return TROP_GROS();
  let f: Fichier;
  try {
    f = await lireFichier(d, limite);
  } catch (e) {
    if (e instanceof ErreurTropGros) return TROP_GROS();
    if (e instanceof SyntaxError || e instanceof TypeError) return erreur(400, "InvalidRequest", "The request body could not be read");
    throw e;
  }
  if (f.octets.length > limite) return TROP_GROS();
  if (cible.allowed_mime_types?.length && !cible.allowed_mime_types.includes(f.type.split(";")[0])) {
    return erreur(415, "invalid_mime_type", `mime type ${f.type} is not supported`, "415");
  }
  const metadata = {
    eTag: `"${createHash("md5").update(f.octets).digest("hex")}"`,
    size: f.octets.length,
    mimetype: f.type,
    cacheControl: `max-age=${f.cache}`,
    lastModified: new Date().toISOString(),
    contentLength: f.octets.length,
    httpStatusCode: 200,
  };
  const remplacer = d.methode === "PUT" || entete(d, "x-upsert") === "true";
  try {
    const id = await enRole(s.base, identite, async (q) => {
      const valeurs = [idSeau, nom, JSON.stringify(metadata), identite.claims.sub ?? null];
      const surConflit = remplacer
        ? "on conflict (bucket_id, name) do update set metadata = excluded.metadata, updated_at = " +
          "now(), owner = excluded.owner, owner_id = excluded.owner_id"
        : "";
      const r =
        d.methode === "PUT"
          ? await q.requete<{ id: string }>(
              "update storage.objects set metadata = $3::jsonb, updated_at = now(), owner = $4::uuid, " +
                "owner_id = $4 where bucket_id = $1 and name = $2 returning id::text",
              valeurs,
            )
          : await q.requete<{ id: string }>(
              `insert into storage.objects (bucket_id, name, metadata, owner, owner_id) values ($1, $2, $3::jsonb, $4::uuid, $4)
             ${surConflit}
             returning id::text`,
              valeurs,
            );
      if (r.rows[0]) await ecrireObjet(racine, idSeau, nom, f.octets);
      return r.rows[0]?.id ?? null;
    });
    if (!id) return INTROUVABLE();
    return json(200, { Id: id, Key: `${idSeau}/${nom}` });
  } catch (e) {
    return erreurBase(e);
  }
}

async function objetVisible(
  q: Requeteur,
  idSeau: string,
  nom: string,
): Promise<{ id: string; metadata: Record<string, unknown> | null } | null> {
  const r = await q.requete<{ id: string; metadata: Record<string, unknown> | null }>(
    "select id::text, metadata from storage.objects where bucket_id = $1 and name = $2",
    [idSeau, nom],
  );
  return r.rows[0] ?? null;
}

async function servir(racine: string, idSeau: string, nom: string, metadata: Record<string, unknown> | null, d: Demande): Promise<Reponse> {
  const octets = await lireObjet(racine, idSeau, nom);
  if (!octets) return INTROUVABLE();
  const entetes: Record<string, string> = {
    "content-type": String(metadata?.mimetype ?? "application/octet-stream"),
    "content-length": String(octets.length),
    "cache-control": String(metadata?.cacheControl ?? "no-cache"),
  };
  if (metadata?.eTag) entetes.etag = String(metadata.eTag);
  if (d.url.searchParams.has("download")) {
    entetes["content-disposition"] =
      `attachment; filename="${encodeURIComponent(d.url.searchParams.get("download") || nom.split("/").pop()!)}"`;
  }
  return { statut: 200, entetes, corps: d.methode === "HEAD" ? null : octets };
}

async function telecharger(s: Service, d: Demande, identite: Identite, racine: string, idSeau: string, nom: string): Promise<Reponse> {
  const objet = await enRole(s.base, identite, (q) => objetVisible(q, idSeau, nom));
  if (!objet) return INTROUVABLE();
  return servir(racine, idSeau, nom, objet.metadata, d);
}

function lien(s: Service, idSeau: string, nom: string, duree: number): string {
  const iat = Math.floor(Date.now() / 1000);
  const jeton = signerJwt({ url: `${idSeau}/${nom}`, iat, exp: iat + Math.max(1, Math.floor(duree)) }, s.reglages.secretJwt);
  return `/object/sign/${idSeau}/${nom}?token=${jeton}`;
}

async function signer(s: Service, d: Demande, identite: Identite, idSeau: string, nom: string | null): Promise<Reponse> {
  const corps = (await lireJson(d)) as { expiresIn?: number; paths?: string[] };
  const duree = Number(corps.expiresIn ?? 60);
  if (!Number.isFinite(duree) || duree <= 0) return erreur(400, "InvalidRequest", "expiresIn must be a positive number");
  const chemins = nom !== null ? [nom] : Array.isArray(corps.paths) ? corps.paths : [];
  const visibles = await enRole(s.base, identite, async (q) => {
    const r = await q.requete<{ name: string }>("select name from storage.objects where bucket_id = $1 and name = any($2::text[])", [
      idSeau,
      chemins,
    ]);
    return new Set(r.rows.map((l) => l.name));
  });
  if (nom !== null) return visibles.has(nom) ? json(200, { signedURL: lien(s, idSeau, nom, duree) }) : INTROUVABLE();
  return json(
    200,
    chemins.map((path) =>
      visibles.has(path)
        ? { error: null, path, signedURL: lien(s, idSeau, path, duree) }
        : { error: "Either the object does not exist or you do not have access to it", path, signedURL: null },
    ),
  );
}

async function parLien(s: Service, d: Demande, racine: string, idSeau: string, nom: string): Promise<Reponse> {
  const v = verifierJwt(d.url.searchParams.get("token") ?? "", s.reglages.secretJwt);
  if (!v.ok) return erreur(400, "InvalidJWT", v.raison === "expire" ? "jwt expired" : "invalid signature", "400");
  if (v.claims.url !== `${idSeau}/${nom}`) return erreur(400, "InvalidSignature", "The url do not match the signature", "400");
  const objet = await objetVisible(s.base, idSeau, nom);
  if (!objet) return INTROUVABLE();
  return servir(racine, idSeau, nom, objet.metadata, d);
}

async function retirer(s: Service, d: Demande, identite: Identite, racine: string, idSeau: string): Promise<Reponse> {
  const corps = (await lireJson(d)) as { prefixes?: string[] };
  const noms = Array.isArray(corps.prefixes) ? corps.prefixes : [];
  const r = await enRole(s.base, identite, (q) =>
    q.requete<{ corps: string; noms: string[] | null }>(
      `with r as (delete from storage.objects where bucket_id = $1 and name = any($2::text[]) returning *)
       select coalesce(json_agg(r), '[]'::json)::text as corps, array_agg(r.name) as noms from r`,
      [idSeau, noms],
    ),
  );
  for (const nom of r.rows[0].noms ?? []) await supprimerObjet(racine, idSeau, nom);
  return { statut: 200, entetes: { "content-type": "application/json; charset=utf-8" }, corps: r.rows[0].corps };
}

/** Copies or moves one object, as the caller: reading the source and writing the destination obey the rules. */
async function deplacer(s: Service, d: Demande, identite: Identite, racine: string, copier: boolean): Promise<Reponse> {
  const corps = (await lireJson(d)) as { bucketId?: string; sourceKey?: string; destinationKey?: string; destinationBucket?: string };
  const source = { seau: String(corps.bucketId ?? ""), nom: String(corps.sourceKey ?? "") };
  const cible = { seau: String(corps.destinationBucket || source.seau), nom: String(corps.destinationKey ?? "") };
  if (!cleValide(source.nom) || !cleValide(cible.nom)) return erreur(400, "InvalidKey", "Invalid key");
  try {
    const id = await enRole(s.base, identite, async (q) => {
      const r = copier
        ? await q.requete<{ id: string }>(
            `insert into storage.objects (bucket_id, name, metadata, owner, owner_id)
             select $3, $4, metadata, $5::uuid, $5 from storage.objects where bucket_id = $1 and name = $2 returning id::text`,
            [source.seau, source.nom, cible.seau, cible.nom, identite.claims.sub ?? null],
          )
        : await q.requete<{ id: string }>(
            "update storage.objects set bucket_id = $3, name = $4, updated_at = now() where bucket_id = " +
              "$1 and name = $2 returning id::text",
            [source.seau, source.nom, cible.seau, cible.nom],
          );
      if (!r.rows[0]) return null;
      const octets = await lireObjet(racine, source.seau, source.nom);
      if (!octets) return null;
      await ecrireObjet(racine, cible.seau, cible.nom, octets);
      if (!copier) await supprimerObjet(racine, source.seau, source.nom);
      return r.rows[0].id;
    });
    if (!id) return INTROUVABLE();
    return copier ? json(200, { Id: id, Key: `${cible.seau}/${cible.nom}` }) : json(200, { message: "Successfully moved" });
  } catch (e) {
    return erreurBase(e);
  }
}

interface Entree {
  name: string;
  id: string | null;
  updated_at: string | null;
  created_at: string | null;
  last_accessed_at: string | null;
  metadata: Record<string, unknown> | null;
}

async function lister(s: Service, d: Demande, identite: Identite, idSeau: string): Promise<Reponse> {
  const corps = (await lireJson(d)) as {
    prefix?: string;
    limit?: number;
    offset?: number;
    search?: string;
    sortBy?: { column?: string; order?: string };
  };
  const prefixe = corps.prefix ? corps.prefix.replace(/\/*$/, "/") : "";
  const r = await enRole(s.base, identite, (q) =>
    q.requete<{ l: string }>(
      `select json_build_object('name', name, 'id', id, 'updated_at', updated_at, 'created_at', created_at,
                                'last_accessed_at', last_accessed_at, 'metadata', metadata)::text as l
         from storage.objects where bucket_id = $1 and left(name, length($2)) = $2`,
      [idSeau, prefixe],
    ),
  );
  const entrees = new Map<string, Entree>();
  for (const { l } of r.rows) {
    const o = JSON.parse(l) as Entree;
    const relatif = o.name.slice(prefixe.length);
    const dossier = relatif.includes("/") ? relatif.split("/")[0] : null;
    if (dossier !== null)
      entrees.set(`${dossier}/`, { name: dossier, id: null, updated_at: null, created_at: null, last_accessed_at: null, metadata: null });
    else entrees.set(relatif, { ...o, name: relatif });
  }
  const recherche = corps.search ?? "";
  const colonne = (corps.sortBy?.column ?? "name") as keyof Entree;
  const sens = corps.sortBy?.order === "desc" ? -1 : 1;
  const liste = [...entrees.values()]
    .filter((e) => e.name.includes(recherche))
    .sort((a, b) => sens * String(a[colonne] ?? "").localeCompare(String(b[colonne] ?? "")));
  const debut = Number(corps.offset ?? 0);
  return json(200, liste.slice(debut, debut + Number(corps.limit ?? 100)));
}

async function seaux(s: Service, d: Demande, identite: Identite, morceaux: string[]): Promise<Reponse> {
  const id = morceaux[1];
  const corps = d.methode === "POST" || d.methode === "PUT" ? ((await lireJson(d)) as Record<string, unknown>) : {};
  const champs = [
    corps.public === true ? "true" : "false",
    corps.file_size_limit == null ? null : String(corps.file_size_limit),
    Array.isArray(corps.allowed_mime_types) ? corps.allowed_mime_types : null,
  ];
  return enRole(s.base, identite, async (q) => {
    if (!id && d.methode === "GET") {
      const r = await q.requete<{ corps: string }>(
        "select coalesce(json_agg(b order by b.created_at), '[]'::json)::text as corps from storage.buckets b",
      );
      return { statut: 200, entetes: { "content-type": "application/json; charset=utf-8" }, corps: r.rows[0].corps };
    }
    if (!id && d.methode === "POST") {
      const nom = String(corps.name ?? corps.id ?? "");
      if (!nom) return erreur(400, "InvalidRequest", "Bucket name is required");
      await q.requete(
        "insert into storage.buckets (id, name, public, file_size_limit, allowed_mime_types) values " +
          "($1, $2, $3::bool, $4::bigint, $5::text[])",
        [String(corps.id ?? nom), nom, ...champs],
      );
      return json(200, { name: nom });
    }
    if (id && morceaux[2] === "empty" && d.methode === "POST") {
      await q.requete("delete from storage.objects where bucket_id = $1", [id]);
      return json(200, { message: "Successfully emptied" });
    }
    if (id && d.methode === "GET") {
      const r = await q.requete<{ b: string }>("select row_to_json(b)::text as b from storage.buckets b where id = $1", [id]);
      return r.rows[0]
        ? { statut: 200, entetes: { "content-type": "application/json; charset=utf-8" }, corps: r.rows[0].b }
        : SEAU_INTROUVABLE();
    }
    if (id && d.methode === "PUT") {
      const r = await q.requete(
        "update storage.buckets set public = $2::bool, file_size_limit = $3::bigint, " +
          "allowed_mime_types = $4::text[], updated_at = now() where id = $1",
        [id, ...champs],
      );
      return r.nombre ? json(200, { message: "Successfully updated" }) : SEAU_INTROUVABLE();
    }
    if (id && d.methode === "DELETE") {
      const r = await q.requete("delete from storage.buckets where id = $1", [id]);
      return r.nombre ? json(200, { message: "Successfully deleted" }) : SEAU_INTROUVABLE();
    }
    return erreur(405, "InvalidRequest", "Method not allowed");
  }).catch((e) =>
    String((e as { code?: string }).code) === "23503"
      ? erreur(409, "InvalidRequest", "The bucket you tried to delete is not empty")
      : erreurBase(e),
  );
}

/** The storage prefix's handler, its files kept under `racine`. */
export function traiterStockage(racine: string) {
  return async (s: Service, d: Demande): Promise<Reponse> => {
    const morceaux = d.chemin.split("/").filter(Boolean).map(decodeURIComponent);
    const [ressource, genre] = morceaux;
    const avecSeau = (debut: number) => ({ idSeau: morceaux[debut], nom: morceaux.slice(debut + 1).join("/") });
    if (ressource === "object" && genre === "sign" && (d.methode === "GET" || d.methode === "HEAD")) {
      const { idSeau, nom } = avecSeau(2);
      return parLien(s, d, racine, idSeau, nom);
    }
    if (ressource === "object" && genre === "public" && (d.methode === "GET" || d.methode === "HEAD")) {
      const { idSeau, nom } = avecSeau(2);
      const cible = await seau(s, idSeau);
      if (!cible?.public) return SEAU_INTROUVABLE();
      const objet = await objetVisible(s.base, idSeau, nom);
      return objet ? servir(racine, idSeau, nom, objet.metadata, d) : INTROUVABLE();
    }
    const g = gardien(s, d, true);
    if ("refus" in g) return g.refus;
    const identite = g.identite;
    try {
      if (ressource === "bucket") return await seaux(s, d, identite, morceaux);
      if (ressource !== "object") return erreur(404, "not_found", "Route not found");
      if (genre === "sign" && d.methode === "POST") {
        const { idSeau, nom } = avecSeau(2);
        return await signer(s, d, identite, idSeau, nom ? nom : null);
      }
      if (genre === "list" && d.methode === "POST") return await lister(s, d, identite, morceaux[2]);
      if ((genre === "copy" || genre === "move") && d.methode === "POST" && morceaux.length === 2) {
        return await deplacer(s, d, identite, racine, genre === "copy");
      }
      const debut = genre === "authenticated" ? 2 : 1;
      const { idSeau, nom } = avecSeau(debut);
      if (d.methode === "DELETE" && !nom) return await retirer(s, d, identite, racine, idSeau);
      if (!cleValide(nom)) return erreur(400, "InvalidKey", `Invalid key: ${nom}`);
      if (d.methode === "GET" || d.methode === "HEAD") return await telecharger(s, d, identite, racine, idSeau, nom);
      if (d.methode === "POST" || d.methode === "PUT") return await deposer(s, d, identite, racine, idSeau, nom);
      return erreur(405, "InvalidRequest", "Method not allowed");
    } catch (e) {
      if (e instanceof SyntaxError) return erreur(400, "InvalidRequest", "Could not parse request body as JSON");
      throw e;
    }
  };
}

// Settings of the local service: every one has a stable development default and can be changed
// by an environment variable or a command-line flag. Keys and the signing secret are settings, not
// constants the client knows.
import { signerJwt } from "./jwt.ts";

export interface Reglages {
  port: number;
  /** Folder of the embedded database and of stored files; null keeps everything in memory. */
  donnees: string | null;
  /** URL of a PostgreSQL server to use instead of the embedded database. */
  postgres: string | null;
  /** Folder of the application's migrations, applied in file-name order. */
  schema: string | null;
  /** Folder of the seed files applied after the migrations, or null. */
  graines: string | null;
  /** Folder of the edge functions. */
  fonctions: string | null;
  secretJwt: string;
  clePublique: string;
  cleAnon: string;
  cleService: string;
  cleSecrete: string;
  /** Lifetime of the access tokens, in seconds. */
  dureeJeton: number;
  /** true: sign-up gives a user only, whose address must be confirmed before signing in. */
  confirmationEmail: boolean;
  /** Largest stored object, in bytes, whatever the bucket allows. */
  tailleMaxObjet: number;
  /** The hosted project's `max_rows`: most rows a read answers, whatever limit or range it asks. */
  maxRows: number;
  journal: boolean;
}

export const SECRET_JWT_DEV = "vestrio-secret-de-developpement-local-au-moins-32-caracteres";
export const CLE_PUBLIQUE_DEV = "sb_publishable_vestrio_local_dev";
export const CLE_SECRETE_DEV = "sb_secret_vestrio_local_dev";

const DIX_ANS = 10 * 365 * 24 * 3600;

/** The classic anon and service JWT keys signed with the given secret (fixed issue date so they are stable). */
export function clesJwt(secret: string): { anon: string; service: string } {
  const iat = 1_765_000_000;
  return {
    anon: signerJwt({ iss: "supabase-demo", role: "anon", iat, exp: iat + DIX_ANS }, secret),
    service: signerJwt({ iss: "supabase-demo", role: "service_role", iat, exp: iat + DIX_ANS }, secret),
  };
}

function vrai(valeur: string | undefined): boolean {
  return valeur === "1" || valeur === "true" || valeur === "oui";
}

/** Settings from the environment, then completed with defaults. */
export function reglagesDepuis(partiels: Partial<Reglages> = {}, env: NodeJS.ProcessEnv = process.env): Reglages {
  const secretJwt = partiels.secretJwt ?? env.VESTRIO_SECRET_JWT ?? SECRET_JWT_DEV;
  const cles = clesJwt(secretJwt);
  return {
    port: partiels.port ?? Number(env.VESTRIO_PORT ?? 54321),
    donnees: partiels.donnees !== undefined ? partiels.donnees : (env.VESTRIO_DONNEES ?? null),
    postgres: partiels.postgres !== undefined ? partiels.postgres : (env.VESTRIO_POSTGRES ?? null),
    schema: partiels.schema !== undefined ? partiels.schema : null,
    graines: partiels.graines !== undefined ? partiels.graines : null,
    fonctions: partiels.fonctions !== undefined ? partiels.fonctions : null,
    secretJwt,
    clePublique: partiels.clePublique ?? env.VESTRIO_CLE_PUBLIQUE ?? CLE_PUBLIQUE_DEV,
    cleAnon: partiels.cleAnon ?? env.VESTRIO_CLE_ANON ?? cles.anon,
    cleService: partiels.cleService ?? env.VESTRIO_CLE_SERVICE ?? cles.service,
    cleSecrete: partiels.cleSecrete ?? env.VESTRIO_CLE_SECRETE ?? CLE_SECRETE_DEV,
    dureeJeton: partiels.dureeJeton ?? Number(env.VESTRIO_DUREE_JETON ?? 3600),
    confirmationEmail: partiels.confirmationEmail ?? vrai(env.VESTRIO_CONFIRMATION_EMAIL),
    tailleMaxObjet: partiels.tailleMaxObjet ?? Number(env.VESTRIO_TAILLE_MAX_OBJET ?? 50 * 1024 * 1024),
    maxRows: partiels.maxRows ?? Number(env.VESTRIO_MAX_ROWS ?? 1000),
    journal: partiels.journal ?? vrai(env.VESTRIO_JOURNAL),
  };
}

// What every protocol handler shares: the settings, the database, and the schema cache.
import type { Base } from "./base/adaptateur.ts";
import { chargerCache, type CacheSchema } from "./base/cache-schema.ts";
import type { Reglages } from "./config.ts";

export const SCHEMAS_EXPOSES = ["public"];

export interface Service {
  reglages: Reglages;
  base: Base;
  /** Address the service is reached at, e.g. `http://127.0.0.1:54321`. */
  adresse: string;
  cache: CacheSchema;
  rechargerCache(): Promise<void>;
}

export async function creerService(reglages: Reglages, base: Base, adresse: string): Promise<Service> {
  const service: Service = {
    reglages,
    base,
    adresse,
    cache: await chargerCache(base, SCHEMAS_EXPOSES),
    async rechargerCache() {
      service.cache = await chargerCache(base, SCHEMAS_EXPOSES);
    },
  };
  return service;
}

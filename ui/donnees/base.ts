// The interface's one client of the hosted service.
import { createClient } from "@supabase/supabase-js";
import { ADRESSE_SERVICE, CLE_SERVICE } from "../parametres";
import { viderCache } from "./cache";

export const base = createClient(ADRESSE_SERVICE, CLE_SERVICE, {
  auth: { storageKey: "brenmoor-session", persistSession: true, autoRefreshToken: true },
});

base.auth.onAuthStateChange((evenement) => {
  if (evenement === "SIGNED_OUT") viderCache();
});

// A firm's reminder settings, merged over the defaults, as the reminders and appointments pages read them.
import { useMemo } from "react";
import { useLignes } from "../../../donnees";
import { DEFAUTS_RAPPELS, type ReglagesRappels } from "./modele";

export function useReglagesRappels(e: string | null) {
  const { lignes, charge } = useLignes<ReglagesRappels>("rappels_reglages", e);
  return useMemo(() => ({ reglages: { ...DEFAUTS_RAPPELS, ...lignes[0] }, configure: lignes.length > 0, charge }), [lignes, charge]);
}

// Files brought to the received invoices page: the file dialog, files dragged onto the window (as
// local paths, read through the native side) and files dropped on the zone (browser files). Each
// is filed in turn; a failure is a toast and the next file goes on.
import { useCallback, useEffect, useState, type DragEvent } from "react";
import { commandesNatives } from "../../donnees";
import { extensionDe } from "../../donnees/fichiers";
import { Icone, toast, pluriel } from "../../kit";
import { ecouterGlisserDeposer, nomDuChemin } from "../../plateforme/glisserDeposer";
import { deposerFactureRecue, EXTENSIONS_RECUES, message, type DonneesPage } from "./ecritures";
import styles from "./recues.module.css";
import type { FactureRecue } from "../../donnees/lignes";

interface FichierRecu {
  nom: string;
  lire: () => Promise<Blob>;
}

const accepte = (nom: string) => EXTENSIONS_RECUES.includes(extensionDe(nom));

export interface Depot {
  lecture: string | null;
  survol: boolean;
  choisir: () => Promise<void>;
  deposerZone: (e: DragEvent) => void;
  setSurvol: (v: boolean) => void;
}

export function useDepot(entrepriseId: string | undefined, page: DonneesPage, onUne: (f: FactureRecue) => void): Depot {
  const [lecture, setLecture] = useState<string | null>(null);
  const [survol, setSurvol] = useState(false);

  const deposer = useCallback(
    async (fichiers: FichierRecu[]) => {
      if (!entrepriseId) return;
      const gardes = fichiers.filter((f) => accepte(f.nom));
      if (gardes.length < fichiers.length) toast("Seuls les PDF, XML et photos sont pris.");
      if (gardes.length === 0) return;
      setLecture(`Lecture de ${gardes.length} fichier${pluriel(gardes.length)}…`);
      const faites: FactureRecue[] = [];
      try {
        for (const f of gardes) {
          try {
            faites.push(
              await deposerFactureRecue(entrepriseId, f.nom, await f.lire(), { ...page, factures: [...faites, ...page.factures] }),
            );
          } catch (e) {
            toast(message(e));
          }
        }
      } finally {
        setLecture(null);
      }
      if (faites.length === 0) return;
      const lues = faites.filter((f) => f.lu_auto).length;
      const n = faites.length;
      toast(
        `${n} facture${pluriel(n)} ajoutée${pluriel(n)}` +
          `${lues ? ` · ${lues} lue${pluriel(lues)} toute${pluriel(lues)} seule${pluriel(lues)}` : ""}`,
      );
      if (n === 1) onUne(faites[0]);
    },
    [entrepriseId, page, onUne],
  );

  const depuisChemins = useCallback(
    (chemins: string[]) => deposer(chemins.map((c) => ({ nom: nomDuChemin(c), lire: () => commandesNatives.lireFichier(c) }))),
    [deposer],
  );

  useEffect(
    () =>
      ecouterGlisserDeposer(({ type, chemins }) => {
        setSurvol(type === "entree" || type === "survol");
        if (type === "depot" && chemins.length > 0) void depuisChemins(chemins);
      }),
    [depuisChemins],
  );

  const choisir = useCallback(async () => {
    const choix = await commandesNatives.systeme.choisir({
      multiple: true,
      filters: [{ name: "Factures", extensions: EXTENSIONS_RECUES }],
    });
    const chemins = choix === null || choix === undefined ? [] : Array.isArray(choix) ? choix : [String(choix)];
    if (chemins.length > 0) await depuisChemins(chemins);
  }, [depuisChemins]);

  const deposerZone = (e: DragEvent) => {
    e.preventDefault();
    setSurvol(false);
    void deposer([...e.dataTransfer.files].map((f) => ({ nom: f.name, lire: async () => f })));
  };

  return { lecture, survol, choisir, deposerZone, setSurvol };
}

export function ZoneDepot({ depot }: { depot: Depot }) {
  return (
    <button
      type="button"
      className={`${styles.zone} ${depot.survol ? styles.survol : ""}`}
      disabled={!!depot.lecture}
      onClick={() => void depot.choisir()}
      onDragOver={(e) => {
        e.preventDefault();
        depot.setSurvol(true);
      }}
      onDragLeave={() => depot.setSurvol(false)}
      onDrop={depot.deposerZone}
    >
      <Icone nom="telecharger" />
      <span>
        <strong>{depot.lecture ?? "Glisse ici les factures de tes fournisseurs"}</strong>
        <span className="doux"> · PDF, Factur-X ou XML (UBL, CII) : les Factur-X et XML sont lus tout seuls</span>
      </span>
    </button>
  );
}

// "Historique des relevés": the readings of the shown network in the period, newest first.
import { Badge, Carte, Tableau, dateCourte, nombreFr, texteCompte, type Colonne } from "../../kit";
import type { Releve } from "../../donnees/lignes";
import { MESURES } from "./regles";

export function HistoriqueReleves({
  releves,
  frequence,
  onOuvrir,
}: {
  releves: Releve[];
  frequence: string;
  onOuvrir: (r: Releve) => void;
}) {
  const colonnes: Colonne<Releve>[] = [
    {
      titre: "Date",
      rendu: (r) => (
        <>
          {dateCourte(r.date)}
          {(r.note ?? "").startsWith("auto") && (
            <>
              {" "}
              <Badge>auto</Badge>
            </>
          )}
        </>
      ),
      tri: (r) => r.date,
    },
    ...MESURES.map((m): Colonne<Releve> => ({
      titre: m.nom,
      nombre: true,
      rendu: (r) => (r[m.id] === null ? "—" : nombreFr(r[m.id])),
      tri: (r) => r[m.id] ?? -1,
    })),
  ];
  return (
    <Carte
      titre={
        <>
          Historique des relevés{" "}
          <span className="doux petit">{`${texteCompte(releves.length, "relevé")} · environ un par ${frequence}`}</span>
        </>
      }
      serre
    >
      <Tableau
        lignes={releves}
        colonnes={colonnes}
        cle={(r) => r.id}
        parPage={10}
        triInitial={{ col: 0, desc: true }}
        onLigne={onOuvrir}
        unite={["relevé", "relevés"]}
        vide="Pas de relevé sur la période"
      />
    </Carte>
  );
}

// "Qui te suit": the audience of a network by gender, age, city and country.
import { Carte } from "../../kit";
import type { AudienceReseau } from "../../donnees/lignes";
import { nomPays, nomReseau, repartition, type Part } from "./regles";
import { Barres } from "./Barres";
import styles from "./stats.module.css";

const GENRES: Record<string, string> = { F: "Femmes", M: "Hommes", U: "Non précisé" };

export function partsAudience(donnees: AudienceReseau["donnees"]): { titre: string; parts: Part[] }[] {
  return [
    { titre: "Genre", parts: repartition(donnees?.genre, { nom: (c) => GENRES[c] ?? c }) },
    { titre: "Âge", parts: repartition(donnees?.age, { tri: "cle" }) },
    { titre: "Villes", parts: repartition(donnees?.villes, { limite: 8 }) },
    { titre: "Pays", parts: repartition(donnees?.pays, { nom: nomPays, limite: 6 }) },
  ].filter((b) => b.parts.length > 0);
}

export function Audience({ audience }: { audience: AudienceReseau | undefined }) {
  const blocs = partsAudience(audience?.donnees ?? null);
  if (!audience || blocs.length === 0) return null;
  return (
    <Carte
      titre={
        <>
          Qui te suit <span className="doux petit">{`audience ${nomReseau(audience.reseau)}`}</span>
        </>
      }
    >
      <div className={styles.lecons}>
        {blocs.map((b) => (
          <div key={b.titre} className={styles.lecon}>
            <span className="doux">{b.titre}</span>
            <Barres parts={b.parts} />
          </div>
        ))}
      </div>
    </Carte>
  );
}

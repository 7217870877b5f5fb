// Choosing an entry of a menu the page draws above everything. Such a menu closes on any resize or
// scroll (a resize the window manager delivers late, a list growing under it) and draws its
// entries again as rows arrive: while no menu is open its button is clicked again, and an entry
// replaced between finding and clicking is looked for again.
import { By, type WebDriver } from "selenium-webdriver";

/** The entry of an open menu whose whole text is `nom`. */
export const entreeMenu = (nom: string) => By.xpath(`//*[@role="menuitem"][normalize-space(.)=${JSON.stringify(nom)}]`);

export async function choisirDansMenu(d: WebDriver, bouton: By, entree: By | string, delai = 10_000): Promise<void> {
  const cible = typeof entree === "string" ? entreeMenu(entree) : entree;
  await d.wait(
    async () => {
      const trouvee = (await d.findElements(cible))[0];
      if (trouvee)
        return trouvee.click().then(
          () => true,
          () => false,
        );
      if ((await d.findElements(By.css('[role="menu"]'))).length === 0)
        await d
          .findElement(bouton)
          .click()
          .catch(() => undefined);
      return false;
    },
    delai,
    `l'entrée ${typeof entree === "string" ? `« ${entree} »` : entree.toString()} ne se laisse pas choisir`,
  );
}
